// The action interpreter's cells for the scene's effect objects: keyframe animations, engine model
// animations, frame loops, animation lists and the ghost objects the player takes.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/NotBuilt.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMoveTexture.h"
#include "KVRCore/DebugLog.h"

// The target is set before the start, so the keyframes drive the right object from the beginning.
// If par2 names nothing in the scene, the animation keeps the target it has.
void CBaseBack::RunMaxAnim(const SActionInfo& a) {
    CMaxAnim* anim = GetMaxAnim(a.par1.c_str());
    if (!anim) return;
    // Another object of the scene may be driven by the keyframes instead of the animation's own model.
    if (!a.par2.empty())
        if (kvrgame::CBaseGeometryObject* target = GetGeometryObject(a.par2.c_str())) anim->SetTargetObject(target);
    anim->PlayByMode(a.par_i1);
}

void CBaseBack::StopMaxAnim(const SActionInfo& a) {
    if (CMaxAnim* anim = GetMaxAnim(a.par1.c_str())) anim->StopAnim();
}

// The object is enabled before the mode is looked at, so a par_i1 outside 0 to 4 still enables it
// but starts nothing.
void CBaseBack::RunAnimation(const SActionInfo& a) {
    CAnimObject3D* anim = GetAnimObject3D(a.par1.c_str());
    if (!anim) return;
    SetObjectEnabled(a.par1.c_str(), 1);
    switch (a.par_i1) {
    case 0: anim->PlayDefault(); break;
    case 1: anim->PlayOnce(); break;
    case 2: anim->PlayLoop(); break;
    case 3: anim->PlayBlendOnce(); break;
    case 4: anim->PlayBlendLoop(); break;
    default: break;
    }
}

void CBaseBack::StopAnimation(const SActionInfo& a) {
    CAnimObject3D* anim = GetAnimObject3D(a.par1.c_str());
    if (!anim) return;
    // Stopping also enables the object, so a stopped model remains in the scene instead of
    // vanishing.
    SetObjectEnabled(a.par1.c_str(), 1);
    anim->Stop(a.par_i1);
}

// An unknown name is passed over quietly here, as in the other cells that look up an effect by
// type.
void CBaseBack::RunAnimModelLoop(const SActionInfo& a) {
    if (CROAnimModelLoop* loop = GetAnimModelLoop(a.par1.c_str())) loop->Play(a.par_i1);
}

void CBaseBack::StopAnimModelLoop(const SActionInfo& a) {
    if (CROAnimModelLoop* loop = GetAnimModelLoop(a.par1.c_str())) loop->Stop(a.par_i1);
}

void CBaseBack::RunAnimationList(const SActionInfo& a) {
    if (CROModelAnimatoinList* list = GetModelAnimatoinList(a.par1.c_str())) list->PlayClick();
}

void CBaseBack::RunMoveTexture(const SActionInfo& a) {
    if (CROMoveTexture* texture = GetMoveTexture(a.par1.c_str())) texture->Play(a.par_i1);
}

void CBaseBack::StopMoveTexture(const SActionInfo& a) {
    if (CROMoveTexture* texture = GetMoveTexture(a.par1.c_str())) texture->Stop(a.par_i1);
}

// A missing object ends the action silently, while an object of another type is logged, because
// the lookup by name does not check the type.
void CBaseBack::StopMorf(const SActionInfo& a) {
    kvrgame::CBaseGeometryObject* object = GetObjectByName(a.par1.c_str());
    if (!object) return;
    auto* ghost = dynamic_cast<CMorfing*>(object);
    if (!ghost) {
        KVR_LOG_ERROR(L"Invalid dynamic cast.!!! BackName = %s ObjectName = %s", GetName().c_str(), a.par1.c_str());
        return;
    }
    ghost->StartMorph();
    CGamePanel* panel = GetGamePanel();
    if (panel) panel->TakeGhostObject();
    // Raised with or without a panel: the morph itself has already started, and just the cursor
    // part and the flight effect depend on the panel.
    morphFlag = 1;
    if (panel) panel->StartMorphEffect(ghost->GetPosition3D(), ghost);
}
