/*
 * Runs the main menu screen: an animated background, a timed intro, and the button commands that
 * lead to other screens. Load builds the scene and its optional effects, StartIntro records rest
 * positions and resets the clocks, UpdateBackground advances those clocks, and Render turns them
 * into frames and offsets. The intro is computed from one clock, m_introClock, so its stages stay
 * in step. Commands are free functions that find the menu through g_mainMenu and mostly leave a
 * request in a global for the program to act on.
 */
#include "Interface/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "AppConfig.h"
#include "Game.h"
#include "Interface/InterfaceBack.h"
#include "Interface/PlayMenu.h"
#include "Interface/VideoMenu.h"
#include "Interface/WinMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Results.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/PointObject3D.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Points.h"
#include "Objects/ROMoveSpline.h"
#include "Profiles/PlayerProfile.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kVkEscape = 27, kVkF1 = 0x70, kVkV = 0x56;
constexpr int kPressed = 1, kHeld = 2, kReleased = 4;

// The position in this list is also the index into m_sliding and m_slideRest.
const wchar_t* const kSlidingNames[CMainMenu::kSliding] = {L"B_Options", L"B_Exit", L"OptionText", L"ExitText",
                                                           L"Panel", L"Left", L"Right"};
const wchar_t* const kLoaderParts[] = {L"S_loader_podlojka", L"Alpha_loader_shkala", L"S_loader_shkala",
                                       L"S_loader_decor"};
const wchar_t* const kDollObjects[] = {L"S_kukla_video", L"S_kusokGlazaKukla", L"A_kuklaGlaza"};
const wchar_t* const kIntroAnimations[] = {L"A_MM_back_blur", L"A_MM_back", L"A_Angel", L"A_kreslo"};
// Disabled entries are skipped by the scene's own drawing but can still be fetched by name. Render
// relies on this for S_pautinka and S_logoKE, which it draws itself at a chosen moment; enabling
// them would draw them twice.
const wchar_t* const kHiddenAtIntro[] = {
    L"S_logo",           L"S_pautinka",         L"B_changePlayer_sel", L"B_changePlayer_def", L"S_Angel_start",
    L"S_MM_back_blur_start", L"S_tryapka_left", L"S_trypka_right",     L"Options_text",       L"Quit_text",
    L"B_options_def",    L"B_quit_def",         L"B_options_sel",      L"B_quit_sel",         L"S_panelSnizu",
    L"B_play_sel",       L"B_play_def",         L"S_logoBlik",         L"S_logoKE",           L"S_logoBlikKE",
    L"B_extras_sel",     L"B_extras_def",       L"B_video_sel",        L"B_video_def",        L"S_kukla_video",
    L"S_kusokGlazaKukla", L"A_kuklaGlaza"};
// Fading sets only the alpha and does not enable anything, so names that are also in
// kHiddenAtIntro stay out of the scene pass until something enables them.
const wchar_t* const kFadeInObjects[] = {
    L"S_logo",        L"S_logoKE",        L"S_tablichkaExtras", L"S_kukla_video",     L"S_kusokGlazaKukla",
    L"A_kuklaGlaza",  L"O_TVshum_01",     L"S_mebelTV",         L"S_kraskaDveri_01",  L"S_kraskaDveri_02",
    L"S_kraskaDveri_03", L"S_kraskaDveri_04", L"S_kraskaDveri_05", L"S_kraskaDveri_06", L"A_puhLetaet_01",
    L"A_puhLetaet_02", L"A_puhLetaet_03", L"A_poloska_TV_ekran", L"S_kusok_01",       L"S_kusok_02",
    L"S_kusok_03",    L"S_kusokPauk1"};
struct SAmbient {
    const wchar_t* name;
    float volume;
};
// StartSounds and StopSounds both walk this table, so a sound added here is also stopped.
const SAmbient kAmbient[] = {{L"AS_Groza_L", 0.15f},        {L"AS_Groza_R", 0.15f},
                             {L"AS_Veter_vnutri_L", 0.2f}, {L"AS_Veter_vnutri_R", 0.2f},
                             {L"AS_Televizor", 0.09f}};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A Rand value of 32767 gives exactly 1, so the upper end is included.
float Random01() {
    return static_cast<float>(kvrcore::GameRandom().Rand()) / 32767.0f;
}

// Adding one half rounds to the nearest step: 0.5 becomes 128, not 127.
uint8_t AlphaByte(float value) {
    if (value >= 1.0f) return 255;
    if (value <= 0.0f) return 0;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Grows from 5 at f = 0 to 25 at f = 1.
float DustSize(float f) {
    return 20.0f * f + 5.0f;
}

// Black with a varying alpha in the top byte. It rises quickly until f = 0.05, then falls evenly
// to 0 at f = 1. The 0.6 caps the peak at 153 of 255.
uint32_t DustColor(float f) {
    float a;
    if (f < 0.05f)
        a = f / 0.05f;
    else if (f == 0.05f)
        a = 1.0f;
    else
        a = 1.0f - (f - 0.05f) / 0.95f;
    return static_cast<uint32_t>(AlphaByte(a * 0.6f)) << 24;
}

bool IsInput(int key, int state) {
    return g_inputSystem && g_inputSystem->IsVKey(key, state);
}

} // namespace

// Without a core or script the menu is still constructed, but its commands are not registered.
CMainMenu::CMainMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*) : CShellForm<CShellMainMenu>(core) {
    if (!core || !core->GetScript()) return;
    kvrgame::CScriptFunctions* script = core->GetScript();
    script->AddCommand(L"MainBCExit", MainBCExit);
    script->AddCommand(L"MainBCChange", MainBCChange);
    script->AddCommand(L"MainBCPlay", MainBCPlay);
    script->AddCommand(L"MainBCOptions", MainBCOptions);
    script->AddCommand(L"MainBCExtras", MainBCExtras);
    script->AddCommand(L"MainBCVideo", MainBCVideo);
}

CMainMenu::~CMainMenu() {
    // The qualified name states that this class's own Release runs, which is what a virtual call
    // inside a destructor would reach in any case.
    CMainMenu::Release(0);
}

long CMainMenu::Release(int flags) {
    for (auto& d : m_dust) d.reset();
    m_back.reset();
    m_webTrigger.reset();
    m_ceiling.reset();
    m_glint.reset();
    // The glint goes first because RenderGlint has handed this texture to its submeshes. The flag
    // falls together with the texture, so no later draw uses it.
    m_screenLine.Release(1);
    m_screenLineLoaded = false;
    return kvrgame::CGUIForm::Release(flags);
}

long CMainMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    const long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    // The point is the centre of the 1024 by 768 area that the scene uses for cursor positions.
    KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
    // Children are fetched once the base class has read the element. The menu only borrows these
    // pointers and tests them for null at each use.
    for (int i = 0; i < kSliding; ++i) m_sliding[static_cast<size_t>(i)] = GetChild(kSlidingNames[i]);
    m_change = GetChild(L"B_Change");
    m_play = GetChild(L"B_Play");
    m_extras = GetChild(L"B_extras");
    m_video = GetChild(L"B_video");
    m_nameUser = GetChild(L"NameUser");
    m_privet = GetChild(L"Privet");
    return result;
}

// Only a missing background scene makes loading fail. The glint, web trigger, ceiling points and
// dust are optional: a failed one is left null, and the code that uses it checks.
long CMainMenu::Load(const wchar_t* file, unsigned long flags) {
    const long result = kvrgame::CGUIForm::Load(file, flags);
    m_back = std::make_unique<CInterfaceBack>();
    if (!m_back->LoadBack(L"Data\\Interface\\BK_main_menu.xml")) {
        KVR_LOG_ERROR(L"MainMenu. Load back.");
        return E_FAIL;
    }
    m_glint = std::make_unique<kvrgame::CStaticObject3D>(m_core);
    // Success is read differently for each kind of model: here nonzero is good, for the web
    // trigger a negative result is bad, and for the ceiling points anything but 0 is bad.
    if (!m_glint->LoadModel(L"BK_main_menu.KVRM", L"S_logoBlikKE", 11, 0))
        m_glint.reset();
    else
        m_glint->SetRender2D(0);
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    m_screenLineLoaded = render && render->LoadTexture(L"BK_MM_Start_Screenline.tga", m_screenLine, true, false) >= 0;
    // Without the texture only the glint's sweep is lost; the other effects still load.
    if (!m_screenLineLoaded) KVR_LOG_ERROR(L"Start_Screen_line.tga");
    m_webTrigger = std::make_unique<kvrgame::CTriangleObject3D>(m_core);
    if (m_webTrigger->LoadModel(L"BK_main_menu.KVRT", L"pauklezet_T", 0xFFFFFFF, 0) < 0) m_webTrigger.reset();
    m_ceiling = std::make_unique<kvrgame::CPointObject3D>(m_core);
    // The count is asked for only after a successful load. Rejecting an empty set here matters
    // because the random choice of a point divides by the count.
    if (m_ceiling->LoadModel(L"BK_main_menu.KVRP", L"P_shtukaturkaSverhu", 9, 0) != 0 ||
        m_ceiling->GetMeshPoint().GetCountPoint() <= 0)
        m_ceiling.reset();
    if (m_ceiling) m_dustPoint = kvrcore::GameRandom().Rand() % CeilingPointCount();
    // The texture names count from 1 and the array from 0.
    for (int i = 1; i <= kDustSystems; ++i) {
        SPointsSystemDesc desc;
        std::swprintf(desc.texture, 100, L"BK_chasticaPotolok%i.tga", i);
        desc.maxPoints = 100;
        desc.lifeTime = 2.0f;
        desc.gravity[2] = -50.0f;
        desc.sizeFunc = DustSize;
        desc.colorFunc = DustColor;
        auto dust = std::make_unique<PointsSystem>();
        // A system that fails to initialise leaves its slot null, and particles drawn for that
        // slot are dropped.
        if (dust->Init(desc)) m_dust[static_cast<size_t>(i - 1)] = std::move(dust);
    }
    return result;
}

int CMainMenu::CeilingPointCount() const {
    return m_ceiling ? m_ceiling->GetMeshPoint().GetCountPoint() : 0;
}

void CMainMenu::StartSounds() {
    kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
    if (!sound) return;
    sound->Play(L"Music_Menu", 0.0f, 1);
    for (const SAmbient& a : kAmbient) {
        sound->SetSoundVolume(a.name, a.volume);
        sound->Play(a.name, 1.0f, 1);
    }
}

void CMainMenu::StopSounds() {
    kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
    if (!sound) return;
    sound->Stop(L"Music_Menu", 1.0f);
    for (const SAmbient& a : kAmbient) sound->Stop(a.name, 1.0f);
}

// Call it while the sliding controls are at rest, since their present positions become the
// targets. Called halfway through the slide, it would record shifted ones.
void CMainMenu::StartIntro() {
    for (int i = 0; i < kSliding; ++i)
        if (auto* c = m_sliding[static_cast<size_t>(i)]) m_slideRest[static_cast<size_t>(i)] = c->GetPosition3D();
    // Dust falls once the timer is below 0.7, so the first burst comes about 4.3 seconds in.
    m_dustTimer = 5.0f;
    m_introClock = 0.0f;
    if (m_back) {
        m_back->Load(3);
        // Start enables every entry, so the hiding below has to come after it. The eye's rest
        // position is likewise read only after the transforms have been reset.
        m_back->Start();
        for (const wchar_t* name : kHiddenAtIntro) m_back->SetObjectEnabled(name, 0);
        // The number is padded to two digits, giving names from O_molniya_01 to O_molniya_47.
        for (int i = 1; i <= 47; ++i) m_back->SetObjectEnabled(kvrcore::FormatW(L"O_molniya_%.2d", i), 0);
        for (int i = 1; i <= 16; ++i) m_back->SetObjectEnabled(kvrcore::FormatW(L"O_pauklezet_%.2d", i), 0);
        if (auto* eye = m_back->GetObjectByName(L"A_kuklaGlaza")) m_eyeRest = eye->GetPosition3D();
        for (const wchar_t* name : kIntroAnimations)
            if (auto* anim = dynamic_cast<CMaxAnim*>(m_back->GetObjectByName(name))) anim->PlayOnceHoldEnd();
        if (auto* spider = dynamic_cast<CROMoveSpline*>(m_back->GetObjectByName(L"O_paukpolzet_01")))
            spider->ResetToStart();
    }
    m_webState = WEB_UP;
    m_webTimer = m_webIdle = 0.0f;
    m_webOffset = {0, 0, 0};
}

// UpdateFades runs after the scene's own update, so its alphas and the spider's reset are the last
// word for the frame.
int CMainMenu::UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) {
    // 1. The glint's cycle.
    m_glintTimer -= dt * 0.2f;
    // The glint shows while the timer is below 1, which at 0.2 per second is a sweep of 5 seconds.
    // The random part above 1 adds a pause of up to 6 seconds.
    if (m_glintTimer < 0.0f) m_glintTimer = 1.0f + 1.2f * Random01();
    // 2. The doll's eye leans toward the cursor.
    if (m_back && cursor)
        if (auto* eye = m_back->GetObjectByName(L"A_kuklaGlaza")) {
            const Vec3f p = cursor->GetPosition3D(1);
            Vec3f d{m_eyeRest.x - p.x, 0.0f, m_eyeRest.z - p.z};
            const float length = d.Length();
            if (length > 0.0f) {
                // Within 50 units of the cursor the eye stays at rest, and from 350 units it leans
                // the full 2.5. At 200 units k is 0.5 and the shift 1.25. The length test above
                // keeps Normalize from a zero vector.
                const float k = Clamp01((length - 50.0f) / 300.0f);
                d.Normalize();
                eye->SetRender2D(0);
                // The vector points from cursor to eye, so subtracting it moves the eye toward the
                // cursor.
                eye->SetPosition3D(m_eyeRest - d * (k * 2.5f));
            }
        }
    // 3. The intro clock.
    m_introClock += dt;
    // 4, 5. Dust and the spider's web.
    UpdateDust(dt, cursor);
    UpdateWeb(dt, cursor);
    // 6. The scene.
    if (m_back) m_back->Update(dt, cursor);
    // 7. Fades of the intro.
    UpdateFades();
    // 8. Lightning.
    m_lightningTimer -= dt;
    if (m_lightningTimer < 0.0f) {
        // A flash occupies the last 2 seconds of the countdown, which leaves 1 to 6 seconds of
        // dark before it.
        m_lightningTimer = 3.0f + 5.0f * Random01();
        m_lightningDirection = kvrcore::GameRandom().Rand() % 2;
    }
    // Returns 1 during the first two seconds, before the menu controls begin to appear.
    return m_introClock <= 2.0f ? 1 : 0;
}

// Dust comes in bursts of 0.7 seconds from a single ceiling point, about 35 particles each, with
// up to 3 seconds between them. A new point is chosen when a burst ends.
void CMainMenu::UpdateDust(float dt, kvrgame::CMouseCursor* cursor) {
    m_dustTimer -= dt;
    if (m_dustTimer < 0.7f) {
        m_dustAccumulator += dt;
        // The remainder is carried over, so the rate does not depend on the frame rate: from an
        // empty accumulator a step of 0.05 emits two particles and keeps 0.01.
        while (m_dustAccumulator > 0.02f) {
            m_dustAccumulator -= 0.02f;
            // The time has already been taken off, so the loop still ends when there is no
            // ceiling.
            if (!m_ceiling) continue;
            const Vec3f p = m_ceiling->GetMeshPoint().GetPoint(m_dustPoint, true);
            PointsSystem* system = m_dust[static_cast<size_t>(kvrcore::GameRandom().Rand() % kDustSystems)].get();
            const float vx = 14.0f * Random01() - 7.0f;
            const float vz = -30.0f * Random01();
            const float spin = 6.0f * Random01() - 3.0f;
            if (system) system->AddPoint(p.x, p.y, p.z, vx, 0.0f, vz, 0.0f, spin);
        }
        if (m_dustTimer < 0.0f) {
            m_dustTimer = 0.7f + 3.0f * Random01();
            if (m_ceiling) m_dustPoint = kvrcore::GameRandom().Rand() % CeilingPointCount();
        }
    }
    // Runs outside bursts too, so that particles already in the air finish their fall.
    for (auto& d : m_dust)
        if (d) d->Update(dt, cursor);
}

// Cycles through up, lowering, down and rising. These are separate tests in that order, not a
// switch, so a state entered here also takes its first step in the same call; only the return to
// WEB_UP waits for the next one.
void CMainMenu::UpdateWeb(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_webState == WEB_UP) {
        m_webTimer += dt;
        if (m_webTimer > 3.0f) {
            m_webTimer = 0.0f;
            m_webState = WEB_LOWERING;
        }
        m_webOffset.z = 250.0f;
    }
    if (m_webState == WEB_LOWERING) {
        m_webTimer += dt;
        // Goes from 250 to 0 in 2 seconds; after 1 second the offset is 125.
        m_webOffset.z = (2.0f - m_webTimer) * 250.0f * 0.5f;
        if (m_webTimer > 2.0f) {
            m_webOffset = {0, 0, 0};
            m_webState = WEB_DOWN;
            m_webIdle = 0.0f;
        }
    }
    if (m_webState == WEB_DOWN) {
        m_webIdle += dt;
        m_webOffset.z = 0.0f;
        if (m_webTrigger && cursor && m_webTrigger->PickOrthoPointY(cursor->GetPosition3D(1)) &&
            g_inputSystem && g_inputSystem->IsButton(0, kReleased)) {
            m_webState = WEB_RISING;
            // Rising counts the timer down from 2 to 0, so it has to start at 2 for the offset to
            // begin at 0.
            m_webTimer = 2.0f;
        }
        // The web goes up by itself after 6 seconds without a click.
        if (m_webIdle > 6.0f) {
            m_webState = WEB_RISING;
            m_webTimer = 2.0f;
            m_webIdle = 0.0f;
        }
    }
    if (m_webState == WEB_RISING) {
        m_webTimer -= dt;
        m_webOffset.z = (2.0f - m_webTimer) * 250.0f * 0.5f;
        if (m_webTimer < 0.0f) {
            m_webOffset.z = 250.0f;
            m_webState = WEB_UP;
        }
    }
}

// Recomputes each value from the clock instead of stepping it, so a long frame cannot leave a
// stage half done. Without a scene the controls are neither faded nor moved.
void CMainMenu::UpdateFades() {
    const float t = m_introClock;
    if (!m_back) return;
    auto alpha = [this](const wchar_t* name, float a) { m_back->SetObjectAlpha(name, a); };
    // True once the clock has passed 3.5 seconds.
    if (1.0f - t < -2.5f)
        if (auto* back = m_back->GetObjectByName(L"A_MM_back")) back->SetRender2D(1);
    alpha(L"A_MM_back_blur", std::max(1.0f - t, 0.0f));
    // The loader picture is gone after half a second; at 0.25 seconds its alpha is 0.5.
    for (const wchar_t* name : kLoaderParts) alpha(name, Clamp01((0.5f - t) * 2.0f));
    // Stays 0 until second 2 and reaches 1 at second 3. The controls, the scene objects and the
    // slide share it.
    const float u = Clamp01(t - 2.0f);
    for (const wchar_t* name : kFadeInObjects) alpha(name, u);
    for (auto* child : {m_change, m_play, m_extras, m_video, m_nameUser})
        if (child) child->SetAlpha(u);
    if (auto* spider = m_back->GetObjectByName(L"O_paukpolzet_01")) {
        // Holds the spider at the start of its path until it is practically visible, so the
        // beginning of its walk is not missed.
        if (u < 0.99f)
            if (auto* mover = dynamic_cast<CROMoveSpline*>(spider)) mover->ResetToStart();
        spider->SetAlpha(u);
    }
    // The cosine makes the slide start and stop gently. The offset goes from -150 to 0 and is -75
    // at second 2.5, when u and s are both 0.5.
    const float s = (1.0f - std::cos(u * kPi)) * 0.5f;
    for (int i = 0; i < kSliding; ++i)
        if (auto* c = m_sliding[static_cast<size_t>(i)])
            c->SetPosition3D(m_slideRest[static_cast<size_t>(i)] + Vec3f{0.0f, 0.0f, (s - 1.0f) * 150.0f});
    alpha(L"A_Angel", 1.0f - Clamp01(t - 1.0f));
    alpha(L"S_Angel_small", 0.0f);
}

long CMainMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // The first visible overlay in this order takes the whole update, so the menu's buttons and
    // Escape do nothing beneath it. The cast gives the braced list the single element type that
    // its deduction needs.
    for (CShellMenu* overlay : {g_extrasMenu.get(), g_winMenu.get(), g_playMenu.get(),
                                static_cast<CShellMenu*>(g_videoMenu.get())})
        if (overlay && overlay->GetVisible()) {
            overlay->Update(dt, cursor);
            return 0;
        }
    if (g_config.IsCheatOn() && IsInput(kVkF1, kHeld) && IsInput(kVkV, kPressed)) {
        // Refresh reads this same flag, so the video button stays available when the menu is shown
        // again.
        g_allGhostsFound = 1;
        if (m_video) m_video->SetVisible(1);
        ShowDollObjects(1);
    }
    kvrgame::CGUIForm::Update(dt, cursor);
    if (IsInput(kVkEscape, kPressed)) MainBCExit();
    return 0;
}

// Gives 0 when there is no flash. Direction 0 plays frames 1 to 47 and the other plays them
// backwards; with 1 second left both give frame 24. The factor 46.99 keeps the last frame at 47.
int CMainMenu::GetLightningFrame() const {
    if (m_lightningTimer >= 2.0f) return 0;
    const float k = m_lightningDirection == 0 ? 1.0f - m_lightningTimer * 0.5f : m_lightningTimer * 0.5f;
    return std::clamp(1 + static_cast<int>(k * 46.99f), 1, 47);
}

// Plays the 16 frames three times a second. Being tied to m_webTimer, they run backwards while the
// web rises and stand still while it is down.
int CMainMenu::GetSpiderFrame() const {
    const float b = m_webTimer * 3.0f;
    return std::clamp(1 + static_cast<int>((b - std::floor(b)) * 15.99f), 1, 16);
}

long CMainMenu::Render() {
    // A gallery video covers the whole screen.
    if (CVideoMenu* gallery = GetVideoMenu(); gallery && gallery->IsPlaying()) return gallery->RenderVideo();
    if (m_back) {
        m_back->Render();
        // These frames are disabled in the scene, so the current one is drawn here by hand, and 0
        // means none.
        if (const int frame = GetLightningFrame())
            if (auto* flash = m_back->GetObjectByName(kvrcore::FormatW(L"O_molniya_%.2d", frame))) flash->Render();
        for (const std::wstring& name :
             {std::wstring(L"S_pautinka"), kvrcore::FormatW(L"O_pauklezet_%.2d", GetSpiderFrame())})
            if (auto* o = m_back->GetObjectByName(name)) {
                const Vec3f at = o->GetPosition3D();
                // The shift lasts for this one draw. Without putting the position back, the offset
                // would add up from frame to frame.
                o->SetPosition3D(at + m_webOffset);
                o->Render();
                o->SetPosition3D(at);
            }
    }
    for (auto& d : m_dust)
        if (d) d->Render();
    // Drawn after the dust, so particles pass behind the logo.
    if (m_back)
        if (auto* logo = dynamic_cast<kvrgame::CStaticObject3D*>(m_back->GetObjectByName(L"S_logoKE"))) {
            logo->Render();
            // The overlay swells and fades between seconds 2 and 3, strongest at 2.5 where the
            // sine is 1.
            if (m_introClock > 2.0f && m_introClock < 3.0f) logo->RenderAsOverlay(std::sin((m_introClock - 2.0f) * kPi));
        }
    RenderGlint();
    kvrgame::CGUIBaseObject::Render();
    // Overlays come last to cover the menu. The win menu is drawn over the play menu, matching its
    // precedence in Update.
    if (g_extrasMenu && g_extrasMenu->GetVisible()) g_extrasMenu->Render();
    if (g_playMenu && g_playMenu->GetVisible()) g_playMenu->Render();
    if (g_winMenu && g_winMenu->GetVisible()) g_winMenu->Render();
    if (g_videoMenu && g_videoMenu->GetVisible()) g_videoMenu->Render();
    return 0;
}

void CMainMenu::RenderGlint() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // At 1 or more the timer is in its pause, so nothing is drawn.
    if (!m_glint || !render || !m_screenLineLoaded || m_glintTimer >= 1.0f) return;
    kvrmath::Mat4<float> sweep = kvrmath::Mat4<float>::Identity();
    sweep.m[0] = 0.5f;
    sweep.m[8] = m_glintTimer; // u' = 0.5 u + timer (texture coordinates as (u, v, 1))
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, 2);
    render->SetTextureStageState(1, kvrcore::TSS_TEXTURETRANSFORMFLAGS, 2);
    render->SetTextureStageState(1, kvrcore::TSS_TEXCOORDINDEX, 0);
    render->SetTransform(kvrcore::TS_TEXTURE1, sweep);
    kvrcore::CMesh& mesh = m_glint->GetMesh();
    // The mesh takes a two-texture setting for this draw and the single-texture one at the end.
    // The line texture goes into the second slot of each submesh.
    mesh.SetRenderSetingAll(render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA"));
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i) mesh.SetTexture(i, 1, m_screenLine);
    m_glint->Render();
    render->SetTransform(kvrcore::TS_TEXTURE0, kvrmath::Mat4<float>::Identity());
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, 0);
    render->SetTextureStageState(1, kvrcore::TSS_TEXTURETRANSFORMFLAGS, 1);
    mesh.SetRenderSetingAll(render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH"));
}

void CMainMenu::ShowDollObjects(int visible) {
    if (!m_back) return;
    for (const wchar_t* name : kDollObjects) m_back->SetObjectEnabled(name, visible);
}

void CMainMenu::Refresh() {
    ClearState();
    ShowGreeting();
    if (g_playMenu) {
        if (CPlayMenu* play = GetPlayMenu()) play->SetVisible(0);
    }
    // Only a count of exactly 1 opens these two. The play menu was hidden just above, so it is
    // shown anew beneath the win menu.
    if (g_storyCompletions == 1) {
        if (g_playMenu) g_playMenu->Show(0);
        if (g_winMenu) g_winMenu->Show(0);
    }
    const int video = g_allGhostsFound ? 1 : 0;
    if (m_video) m_video->SetVisible(video);
    ShowDollObjects(video);
}

int CMainMenu::Hide() {
    ClearState();
    return 1;
}

// The greeting is hidden when the profile has no name, as there would be nobody to greet.
void CMainMenu::ShowGreeting() {
    if (m_nameUser) m_nameUser->SetText(g_profile.name);
    if (m_privet) m_privet->SetVisible(g_profile.name.empty() ? 0 : 1);
}

// The timer has to suit the state: 0 begins a lowering and 2 begins a rising. The offset follows
// at the next UpdateWeb.
void CMainMenu::SetWebState(int state, float timer, float idle) {
    m_webState = state;
    m_webTimer = timer;
    m_webIdle = idle;
}

// Gives null when there is no main menu or the global holds another type, so callers must check.
CMainMenu* GetMainMenu() {
    return dynamic_cast<CMainMenu*>(g_mainMenu.get());
}

namespace {
void HideMainMenu() {
    if (CMainMenu* menu = GetMainMenu()) menu->Hide();
}
} // namespace

// Raises a request to ask about closing; nothing is shut down here. Escape in Update takes this
// same route.
void MainBCExit() {
    HideMainMenu();
    g_closeRequest = CLOSE_REQUEST_ASK;
}

void MainBCChange() {
    HideMainMenu();
    // With no profile name yet there is no one to switch from, so the name entry opens instead of
    // the user list.
    g_nextScreen = g_profile.name.empty() ? SCREEN_NAME_FIRST : SCREEN_USER_LIST;
}

// A player without a name is sent to enter one first; otherwise the play menu opens over this one
// and the screen does not change.
void MainBCPlay() {
    HideMainMenu();
    if (g_profile.name.empty())
        g_nextScreen = SCREEN_NAME_PLAY;
    else if (g_playMenu)
        g_playMenu->Show(0);
}

void MainBCOptions() {
    HideMainMenu();
    // Records where the options screen should return to.
    g_returnScreen = SCREEN_MAIN_MENU;
    g_nextScreen = SCREEN_OPTIONS;
}

// Opens over the menu without calling Hide, as does the video command below.
void MainBCExtras() {
    if (g_extrasMenu) g_extrasMenu->Show(0);
}

void MainBCVideo() {
    if (g_videoMenu) g_videoMenu->Show(0);
}
