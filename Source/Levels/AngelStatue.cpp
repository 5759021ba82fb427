/*
 * Drives a statue's blinking head and falling feather for the scene that owns it. Script events
 * set the flags and start or stop the particle effect, Update turns the blink flag into timed
 * events and moves the effect, and the two custom-drawn entries are rendered here. The feather's
 * position passes from Render to Update through featherPoint, so the effect follows the place
 * where the feather was last drawn.
 */
#include "Levels/AngelStatue.h"

#include <new>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Objects/MaxAnim.h"
#include "Sparkwork/source/ParticleEffect.h"

CAngelStatue::CAngelStatue(const wchar_t* suffix, float headOffset, bool savedHead)
    : playEvent(std::wstring(L"a_play_pero") + suffix), stopEvent(std::wstring(L"a_stop_pero") + suffix),
      offsetZ(headOffset), headFromSave(savedHead) {}

CAngelStatue::~CAngelStatue() { Free(); }

void CAngelStatue::Free() {
    delete effect;
    effect = nullptr;
}

// A failed allocation or load leaves the effect null, which the other methods test for. Calling it
// again replaces the old effect.
void CAngelStatue::Init(kvrgame::CGameCore* core, const wchar_t* folder) {
    delete effect;
    effect = new (std::nothrow) Sparkwork::CParticleEffect(core);
    if (effect && !effect->LoadEffect(folder, 0, 11)) {
        KVR_LOG_ERROR(L"Particle effect %s not loaded.", folder);
        delete effect;
        effect = nullptr;
    }
}

bool CAngelStatue::OnEvent(CBaseLevel& level, const wchar_t* event) {
    using kvrcore::EqualsNoCase;
    if (EqualsNoCase(event, L"a_back_start")) {
        blinkTimer = 0.0f;
        blinking = 0;
        // The first blink comes after 0.8 s of blinking time; later waits are drawn at random in
        // Update.
        blinkInterval = 0.8f;
        if (effect) effect->Stop(0);
        // The head shows by default; the saved integer is read over this 1 only for statues built
        // with savedHead.
        headFlag = 1;
        if (headFromSave) level.GetSavedInt(L"A_Golova", headFlag);
        // Both entries are marked for custom drawing, the kind of entry Render here answers for.
        level.SetObjectCustomRender(L"A_Pero_01", 1);
        level.SetObjectCustomRender(L"A_Golova", 1);
    } else if (EqualsNoCase(event, L"a_anim_golova_start")) {
        headFlag = 0;
    } else if (EqualsNoCase(event, L"a_morg")) {
        blinking = 1;
    } else if (EqualsNoCase(event, L"a_anim_golova_end")) {
        // The timer keeps its value, so a later "a_morg" goes on from the time already counted.
        blinking = 0;
    } else if (EqualsNoCase(event, playEvent)) {
        if (effect) effect->Start(1);
    } else if (EqualsNoCase(event, stopEvent)) {
        if (effect) effect->Stop(3);
    } else {
        return false;
    }
    return true;
}

void CAngelStatue::Update(CBaseLevel& level, float dt) {
    if (blinking) {
        blinkTimer += dt;
        if (blinkTimer > blinkInterval) {
            blinkTimer = 0.0f;
            // The next wait lies between 1.6 and 4.6 s; a random value of 0.5 gives 3.1 s.
            blinkInterval = 1.6f + 3.0f * RandomFloat01();
            level.FireEvent(L"a_start_morganie", 0, nullptr, -1);
        }
    }
    if (effect) {
        effect->SetPosition3D(featherPoint);
        effect->Update(dt, nullptr);
    }
}

bool CAngelStatue::Render(CBaseLevel& level, SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, L"A_Pero_01")) {
        RenderFeather(level);
        return true;
    }
    if (kvrcore::EqualsNoCase(entry.nameModel, L"A_Golova")) {
        RenderHead(level);
        return true;
    }
    return false;
}

void CAngelStatue::RenderFeather(CBaseLevel& level) {
    CMaxAnim* feather = level.GetMaxAnim(L"A_Pero_01");
    // Without the effect the feather itself is not drawn either, and featherPoint keeps its last
    // value.
    if (!effect || !feather || !feather->IsPlaying()) return;
    if (kvrgame::CStaticObject3D* model = feather->GetModel()) featherPoint = model->GetPosition3D();
    feather->Render();
    effect->Render();
}

void CAngelStatue::RenderHead(CBaseLevel& level) {
    kvrgame::CBaseGeometryObject* blink = level.GetObjectByName(L"O_GolovaMorgaet_01");
    kvrgame::CBaseGeometryObject* copy = level.GetObjectByName(L"O_GolovaCoppy_01");
    CMaxAnim* head = level.GetMaxAnim(L"A_Golova");
    kvrgame::CBaseGeometryObject* model = level.GetObjectByName(L"O_Golova_01");
    // All four objects and the head's model must exist, otherwise nothing is moved or drawn.
    if (!blink || !copy || !head || !model || !head->GetModel()) return;
    const kvrmath::Vec3<float> p = head->GetModel()->GetPosition3D();
    // An animated head at x 10, z 5 with an offset of 3 puts the three models at x 8, z 8.
    const kvrmath::Vec3<float> at{p.x - 2.0f, p.y, p.z + offsetZ};
    model->SetPosition3D(at);
    copy->SetPosition3D(at);
    blink->SetPosition3D(at);
    blink->SetAlpha(copy->GetAlpha());
    // The three models are placed even when the flag hides the animated head or its animation is
    // not playing.
    if (headFlag && head->IsPlaying()) head->Render();
}
