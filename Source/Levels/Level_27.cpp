/*
 * Holds a fixed pool of ghosts and moves them by path. Init loads the smoke and the paths,
 * a_back_start looks up the face animations and clears what was running, and the ghost events set
 * ghostOn and paused. UpdateLevel counts time towards TryLaunch and copies the position of each
 * moving path into its face, from where RenderObjectCustom places model and smoke. A launch needs
 * face, smoke and path together, so both Init and a_back_start must come first.
 */
#include "Levels/Level_27.h"

#include <cwchar>
#include <new>

#include "Game.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/SceneRandom.h"
#include "Objects/MaxAnim.h"
#include "Sparkwork/source/ParticleEffect.h"

namespace {

// Face model and path model, by face index.
const wchar_t* const kFaceNames[CLevel_27::kFaces][2] = {
    {L"O_MordaW_01", L"P_MordaW_01"}, {L"O_MordaT_01", L"P_MordaT_01"}, {L"O_MordaT_02", L"P_MordaT_02"},
    {L"O_MordaE_01", L"P_MordaE_01"}, {L"O_MordaE_02", L"P_MordaE_02"}, {L"O_MordaE_03", L"P_MordaE_03"},
    {L"O_MordaQ_01", L"P_MordaQ_01"}, {L"O_MordaQ_02", L"P_MordaQ_02"}, {L"O_MordaQ_03", L"P_MordaQ_03"},
    {L"O_MordaR_01", L"P_MordaR_01"}, {L"O_MordaR_02", L"P_MordaR_02"}, {L"O_MordaY_01", L"P_MordaY_01"},
    {L"O_MordaW_02", L"P_MordaW_02"},
};

constexpr float kLaunchEvery = 0.8f;
constexpr float kSegmentTime = 0.1f;

} // namespace

CLevel_27::CLevel_27(kvrgame::CGameCore* core) : CBaseLevel(core) {
    // Copies at most 49 characters, so the last of the 50, zeroed by the initialiser, ends the
    // name.
    for (int i = 0; i < kFaces; ++i) std::wcsncpy(faces[i].name, kFaceNames[i][0], 49);
}

CLevel_27::~CLevel_27() {
    DeleteSmoke();
    CBaseLevel::Release(0);
}

// Clears the pointers as well, so that Init can call it before loading again and the destructor
// can follow without a second delete.
void CLevel_27::DeleteSmoke() {
    delete smokeTemplate;
    smokeTemplate = nullptr;
    for (SGhostFace& f : faces) {
        delete f.smoke;
        f.smoke = nullptr;
    }
}

int CLevel_27::Init(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    DeleteSmoke();
    smokeTemplate = new (std::nothrow) Sparkwork::CParticleEffect(g_gameCore);
    if (smokeTemplate) smokeTemplate->LoadEffect(L"Data\\Particles\\BK_Back_27_dyh", 0, 11);
    // Without a template the smoke pointers stay null, and TryLaunch then starts nothing.
    for (SGhostFace& f : faces)
        if (smokeTemplate) f.smoke = smokeTemplate->Clone();
    for (int i = 0; i < kFaces; ++i) paths[i].Load(L"Back_27.KVRP", kFaceNames[i][1], g_gameCore);
    return CBaseLevel::Init(ownerEpisod, parentBack);
}

int CLevel_27::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    auto is = [event](const wchar_t* name) { return kvrcore::EqualsNoCase(event, name); };
    if (is(L"a_back_start")) {
        for (int i = 0; i < kFaces; ++i) {
            SGhostFace& f = faces[i];
            f.active = 0;
            if (f.smoke) f.smoke->Stop(0);
            f.face = GetMaxAnim(f.name);
            SetObjectCustomRender(f.name, 1);
            paths[i].Reset();
        }
        ghostOn = 0;
        paused = 0;
    } else if (is(L"a_back_beg")) {
        SetObjectCustomRender(L"S_ogon_06", 1);
    } else if (is(L"a_start_ghost_effect")) {
        ghostOn = 1;
        launchTimer = 0.0f;
        paused = 0;
    } else if (is(L"a_stop_ghost_effect")) {
        // Stops new launches; faces already flying go on to the end of their paths.
        paused = 1;
    } else if (is(L"a_ghost_effect_false")) {
        // Stops movement and ghost drawing at once, wherever the faces are.
        ghostOn = 0;
    }
    return 1;
}

void CLevel_27::TryLaunch() {
    // 0 to 12; 12 only when the generator answers its maximum.
    const int i = static_cast<int>(12.0f * RandomFloat01());
    SGhostFace& f = faces[i];
    // A draw that meets a busy or incomplete face launches nothing, and the next try waits for the
    // timer again.
    if (f.active || !f.face || !f.smoke || !paths[i].HasPoints()) return;
    paths[i].Start(kSegmentTime);
    f.active = 1;
    f.smoke->Start(1);
    f.face->PlayOnce();
}

void CLevel_27::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (ghostOn) {
        if (!paused) launchTimer += dt;
        if (launchTimer > kLaunchEvery) {
            // Set to zero rather than reduced by the interval, so a long frame of 2.0 still gives
            // a single try.
            launchTimer = 0.0f;
            TryLaunch();
        }
        for (int i = 0; i < kFaces; ++i) {
            SGhostFace& f = faces[i];
            if (paths[i].GetState() == CPointPath::kMoving) {
                paths[i].Update(dt);
                paths[i].GetPosition(f.position);
            } else if (paths[i].GetState() == CPointPath::kAtEnd) {
                // An end reached in Update is handled on the next frame. Reset and the cleared
                // flag let TryLaunch choose this face again.
                paths[i].Reset();
                f.active = 0;
                if (f.smoke) f.smoke->Stop(3);
            }
        }
        for (SGhostFace& f : faces)
            if (f.smoke) f.smoke->Update(dt, cursor);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_27::RenderObjectCustom(SBackRenderObject& entry) {
    if (g_renderSystem) g_renderSystem->SetZEnable(0);
    if (ghostOn)
        for (SGhostFace& f : faces) {
            if (!kvrcore::EqualsNoCase(entry.nameModel, f.name)) continue;
            if (!f.face || !f.smoke) return;
            if (kvrgame::CStaticObject3D* model = f.face->GetModel()) model->SetPosition3D(f.position);
            // Z is off, so drawing order decides: the face goes over its smoke.
            f.smoke->SetPosition3D(f.position);
            f.smoke->Render();
            f.face->Render();
            return;
        }
    CBaseBack::RenderObjectCustom(entry);
}
