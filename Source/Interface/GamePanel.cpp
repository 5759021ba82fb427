// The game panel: construction, loading, the frame's update and drawing, the buttons and the book.
#include "Interface/GamePanel.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Interface/Dnevnik.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/PredmetMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/TriangleObject3D.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"
#include "Sparkwork/source/ParticleEffect.h"

using kvrgame::CGUIBaseObject;
using kvrgame::CStaticObject3D;
using kvrgame::Vec3f;

namespace {
constexpr const wchar_t* kPanelModels = L"Data\\Models\\BK_game_panel.kvrm";
constexpr const wchar_t* kPanelTriggers = L"Data\\Models\\BK_game_panel.kvrt";
constexpr const wchar_t* kHintModels = L"Data\\Models\\Hint_effect.kvrm";
constexpr const wchar_t* kMorphModels = L"Data\\Models\\ZARU3_morfing_effect.kvrm";
constexpr const wchar_t* kGhostModels = L"Data\\Models\\ghost_window.kvrm";
constexpr const wchar_t* kGhostTriggers = L"Data\\Models\\ghost_window.kvrt";
// Threshold under which the book timer counts as run out. A running timer hands the diary button's
// place to the close button and turns on the animated book and its particles.
constexpr float kBookIdle = 0.01f;
} // namespace

// Slots 0 and 2 are initialised with 0 and slots 1 and 3 with 1000. The panel keeps all four
// systems across Release, so pointers handed out by the getters outlive a reload.
CGamePanel::CGamePanel(kvrgame::CGameCore* core)
    : kvrgame::CGUIForm(core), m_items(kItemCapacity), m_hog(kHogLines) {
    static const int counts[4] = {0, 1000, 0, 1000};
    for (int i = 0; i < 4; ++i) {
        m_particles[i] = std::make_unique<kvrgame::CParticleSystem>(core);
        m_particles[i]->Init(counts[i]);
    }
}

// The effect and the item window are dropped here because Release leaves them alone. Release is
// called with its class name, since virtual dispatch in a destructor goes no further than this
// class.
CGamePanel::~CGamePanel() {
    m_bookEffect.reset();
    m_predmetMenu.reset();
    CGamePanel::Release(0);
}

kvrcore::CInputSystem* CGamePanel::Input() const {
    return GetGameCore() ? GetGameCore()->GetInput() : nullptr;
}

void CGamePanel::PlaySound(const wchar_t* name) {
    if (GetGameCore() && GetGameCore()->GetSound()) GetGameCore()->GetSound()->Play(name, 0.0f, 1);
}

// Returns 0 when no episode is attached, so callers need no check of their own.
int CGamePanel::FirePanelEvent(const std::wstring& name) {
    return m_episode ? m_episode->FireEvent(name.c_str(), 0, nullptr, -1) : 0;
}

CGUIBaseObject* CGamePanel::Child(const wchar_t* name) const {
    return GetChild(name);
}

// Tests one bit, as the event value may carry others. Each caller clears the button's state once
// it has acted on the click.
bool CGamePanel::Clicked(CGUIBaseObject* button) {
    return button && (button->GetEvent() & kvrgame::GUI_EVENT_CLICK) != 0;
}

// Returns null on failure and logs only when an error text is given. Callers must therefore test
// the pointer before use, as the rest of the panel does.
std::unique_ptr<CStaticObject3D> CGamePanel::LoadPanelModel(const wchar_t* file, const wchar_t* name,
                                                            const wchar_t* error) {
    auto model = std::make_unique<CStaticObject3D>(GetGameCore());
    if (model->LoadModel(file, name, 11, 0) > 0) return model;
    if (error) KVR_LOG_ERROR(L"%s", error);
    return nullptr;
}

// ---- the controller's view

int CGamePanel::LoadFromFile(const wchar_t* file) {
    // Turns the form's result code, negative on failure, into the controller's 1 or 0.
    return Load(file, 9) >= 0 ? 1 : 0;
}

int CGamePanel::GetVisible() {
    return kvrgame::CGUIForm::GetVisible();
}

void CGamePanel::Show(int) {
    ClearState();
    SetVisible(1);
}

// ---- loading

long CGamePanel::Load(const wchar_t* file, unsigned long flags) {
    // Everything tied to the previous form goes first, so a second Load or a failed one leaves no
    // child pointers from the old form.
    Release(0);
    if (kvrgame::CGUIForm::Load(file, flags) < 0) {
        KVR_LOG_ERROR(L"Init form game panel");
        return E_FAIL;
    }
    m_lGhost = Child(L"LGhost");
    m_lGhost2 = Child(L"LGhost2");
    m_podlojka = Child(L"gp_podlojka");
    m_verh = Child(L"gp_verh");
    m_bDnevnik = Child(L"BDnevnik");
    m_bDnevnikClose = Child(L"BDnevnikClose");
    m_bRight = Child(L"BRight");
    m_bLeft = Child(L"BLeft");
    m_bMenu = Child(L"BMenu");
    m_bHint = Child(L"BHint");
    m_bHint = Child(L"BHintKE"); // the form names the hint button "BHintKE"
    m_bStrategy = Child(L"BStrategy");
    m_bSkip = Child(L"BSkip");
    m_lOstalos = Child(L"LOstalos");
    m_ostalosBase = m_lOstalos ? m_lOstalos->GetText() : std::wstring();
    m_lTextMiniGame = Child(L"LTextMiniGame");

    m_hintDis = LoadPanelModel(kPanelModels, L"B_hintKE_dis", nullptr);
    m_hintDef = LoadPanelModel(kPanelModels, L"B_hintKE_def", nullptr);
    // The alpha layer goes to 805, five units further along y than this model. The skip button
    // repeats the pattern with 900 and 905.
    if (m_hintDef) m_hintDef->SetPositionY3D(800.0f);
    m_alphaHint = LoadPanelModel(kPanelModels, L"Alpha_hintKE", nullptr);
    if (m_alphaHint) {
        m_alphaHint->SetPositionY3D(805.0f);
        m_alphaHint->SetRender2D(0);
    }
    m_skipDis = LoadPanelModel(kPanelModels, L"B_skip_dis", nullptr);
    m_skipDef = LoadPanelModel(kPanelModels, L"B_skip_def", nullptr);
    if (m_skipDef) m_skipDef->SetPositionY3D(900.0f);
    m_alphaSkip = LoadPanelModel(kPanelModels, L"Alpha_skip", nullptr);
    if (m_alphaSkip) {
        m_alphaSkip->SetPositionY3D(905.0f);
        m_alphaSkip->SetRender2D(0);
    }
    m_ostalosStrip = LoadPanelModel(kPanelModels, L"Ostalos_nayti_poloska", nullptr);
    // The darkening quad and its three clones are kept across releases: scenes hold them.
    if (!m_alphaEkran[0]) {
        m_alphaEkran[0] = LoadPanelModel(kPanelModels, L"Alpha_ekran", L"Load game panel Alpha_ekran");
        if (m_alphaEkran[0]) {
            for (int i = 1; i < 4; ++i) {
                m_alphaEkran[i] = std::make_unique<CStaticObject3D>(GetGameCore());
                m_alphaEkran[i]->GetMesh().Clone(m_alphaEkran[0]->GetMesh(), 2);
                m_alphaEkran[i]->LoadTransformForMesh();
            }
        }
    }
    // Kept across releases like the quads: ReleaseModels does not touch it, so it is loaded once
    // per panel.
    if (!m_dirka) m_dirka = LoadPanelModel(kPanelModels, L"Dirka", L"Load game panel Dirka");

    m_predmetMenu = std::make_unique<CPredmetMenu>(GetGameCore());
    if (m_predmetMenu->Load(L"Data\\Interface\\PredmetMenu.xml", 3) < 0) {
        KVR_LOG_ERROR(L"Load predmet menu.");
        return E_FAIL;
    }

    for (int i = 0; i < kPageSize; ++i) {
        m_rect[i] = LoadPanelModel(kPanelModels, kvrcore::FormatW(L"Rect_0%i", i + 1).c_str(), nullptr);
    }
    if (m_rect[0]) m_slot1 = m_rect[0]->GetPosition3D();
    // Distance between neighbouring slots along x, taken from the first two rectangles: x of 100
    // and 180 gives 80. It is 0 when either model failed to load.
    m_spacing = (m_rect[0] && m_rect[1]) ? m_rect[1]->GetPosition3D().x - m_slot1.x : 0.0f;
    // Release does not reset the item count, so after a reload the empty slot starts at the place
    // for the items still counted. Setting both values at once avoids a slide from an old
    // position.
    m_emptyTarget = m_emptyCurrent = SlotTarget(m_itemCount);

    // Frame names count from 01 with two digits. Frames already loaded are kept, as ReleaseModels
    // leaves them in place.
    for (int i = 0; i < kBookFrames; ++i) {
        if (!m_book[i])
            m_book[i] =
                LoadPanelModel(kPanelModels, kvrcore::FormatW(L"O_DnevnikAnim_%.2d", i + 1).c_str(), nullptr);
    }
    m_panelTrigger = std::make_unique<kvrgame::CTriangleObject3D>(GetGameCore());
    // A missing trigger is logged and the pointer dropped, but loading goes on. Triggers fail on a
    // negative result, whereas LoadPanelModel also treats 0 as failure.
    if (m_panelTrigger->LoadModel(kPanelTriggers, L"Kursor_panel_T", 9, 0) < 0) {
        KVR_LOG_ERROR(L"Load game panel Kursor_panel_T");
        m_panelTrigger.reset();
    }
    // Only the label pointers are bound again; the list entries themselves survive a reload.
    for (int i = 0; i < kHogLines; ++i) m_hog[i].label = Child(kvrcore::FormatW(L"L_Hog_L%i", i + 1).c_str());
    m_lMoveText = Child(L"L_MoveText");

    m_innerHint = LoadPanelModel(kHintModels, L"A_innerHint", L"Load MHintIn");
    m_outerHint = LoadPanelModel(kHintModels, L"A_outerHint", L"Load MHintOut");
    m_morph1 = LoadPanelModel(kMorphModels, L"A_morfEffectOverlay", L"Load MMorphIn");
    // Loaded from the same model as the line before, but as a separate object. Only the log text
    // tells the two failures apart.
    m_morph2 = LoadPanelModel(kMorphModels, L"A_morfEffectOverlay", L"Load MMorphOut");
    for (CStaticObject3D* ring : {m_innerHint.get(), m_outerHint.get(), m_morph1.get(), m_morph2.get()}) {
        if (ring) ring->SetRender2D(0);
    }
    m_ghostWindow = LoadPanelModel(kGhostModels, L"ghost_window_back", L"Load ghost_window_back");
    m_ghostClose = std::make_unique<kvrgame::CTriangleObject3D>(GetGameCore());
    if (m_ghostClose->LoadModel(kGhostTriggers, L"Close_window_T", 9, 0) < 0) {
        KVR_LOG_ERROR(L"Load T ghost_window_back");
        m_ghostClose.reset();
    }

    if (!m_bookEffect) {
        m_bookEffect = std::make_unique<Sparkwork::CParticleEffect>(GetGameCore());
        // Here 0 means failure. Without the effect the book still animates, because both its
        // update and its drawing test the pointer.
        if (m_bookEffect->LoadEffect(L"Data\\Particles\\BK_panels_book", 0, 11) == 0) m_bookEffect.reset();
    }
    return 0;
}

// Frees what Load builds anew each time. The darkening quads, the hole overlay, the book frames,
// the particles and the item window stay, and inventory entries lose only their models.
void CGamePanel::ReleaseModels() {
    for (auto& r : m_rect) r.reset();
    m_hintDis.reset();
    m_hintDef.reset();
    m_alphaHint.reset();
    m_skipDis.reset();
    m_skipDef.reset();
    m_alphaSkip.reset();
    m_ostalosStrip.reset();
    for (auto& item : m_items) item.model.reset();
    m_panelTrigger.reset();
    m_ghostClose.reset();
    m_innerHint.reset();
    m_outerHint.reset();
    m_morph1.reset();
    m_morph2.reset();
    m_ghostWindow.reset();
}

// Models go first, then the raw pointers to children are nulled, and the base class releases the
// form last. The episode and the item count are left as they were. Any new child pointer must be
// nulled here too, or it would dangle after the form is gone.
long CGamePanel::Release(int flags) {
    ReleaseModels();
    // The held model and the children go with the models and the form.
    m_heldModel = nullptr;
    m_heldName.clear();
    m_lGhost = m_lGhost2 = m_podlojka = m_verh = m_bDnevnik = m_bDnevnikClose = nullptr;
    m_bRight = m_bLeft = m_bMenu = m_bHint = m_bStrategy = m_bSkip = nullptr;
    m_lOstalos = m_lTextMiniGame = m_lMoveText = nullptr;
    for (auto& e : m_hog) e.label = nullptr;
    m_flights.clear();
    return kvrgame::CGUIForm::Release(flags);
}

long CGamePanel::ReInit() {
    kvrgame::CGUIForm::ReInit();
    if (m_predmetMenu) m_predmetMenu->ReInit();
    for (auto& e : m_hog) {
        if (e.label) e.label->ReInit();
    }
    return 0;
}

// ---- accessors

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran() {
    return m_alphaEkran[0].get();
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran2() {
    return m_alphaEkran[1].get();
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran3() {
    return m_alphaEkran[2].get();
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran4() {
    return m_alphaEkran[3].get();
}

kvrgame::CStaticObject3D* CGamePanel::GetDirka() {
    return m_dirka.get();
}

kvrgame::CParticleSystem* CGamePanel::GetLevelParticles() {
    return m_particles[0].get();
}

kvrgame::CParticleSystem* CGamePanel::GetLevelParticles2() {
    return m_particles[1].get();
}

kvrgame::CParticleSystem* CGamePanel::GetRegionParticles() {
    return m_particles[2].get();
}

kvrgame::CParticleSystem* CGamePanel::GetRegionParticles2() {
    return m_particles[3].get();
}

int CGamePanel::GetPanelMode() {
    return m_mode;
}

// ---- modes and the episode

void CGamePanel::SetPanelMode(const std::wstring& kind, const std::wstring& name) {
    // An unknown kind leaves the mode as it was. The name matters only for a mini-game, where it
    // is the key of the text shown on the panel.
    if (kind == L"push") {
        m_mode = 0;
    } else if (kind == L"hog") {
        m_mode = 1;
    } else if (kind == L"minigame") {
        m_mode = 2;
        kvrgame::CTextManager* texts = GetGameCore() ? GetGameCore()->GetTextManager() : nullptr;
        if (m_lTextMiniGame && texts) m_lTextMiniGame->SetText(texts->GetText(L"k_minigame", name));
    }
    // A step of zero time brings the recharge state in line with the new mode at once, without
    // advancing it.
    RechargeStep(0.0f);
}

void CGamePanel::SetEpisode(CBaseEpisod* episode) {
    // Runs before the pointer changes, so any cleanup still sees the old episode.
    ClearState();
    m_episode = episode;
}

void CGamePanel::ClearInventory() {
    ClearState();
    // Only the count drops to zero; the entries stay in the vector, so code must go by the count
    // and not by the vector's contents.
    m_itemCount = 0;
}

// ---- the frame

long CGamePanel::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // Sampled once before the steps below, so every button in this frame is judged by the same
    // answer even if a step closes a hint.
    const bool hintUp = IsHintBoxShown(0) || IsHintBoxShown(1);
    UpdateEffects(dt, cursor);
    // Moves towards 1 in the ordinary scene and towards 0 in the other modes, clamped at both
    // ends. A full move takes one unit of time: with dt of 0.25, four updates.
    m_slide = m_mode == 0 ? std::min(1.0f, m_slide + dt) : std::max(0.0f, m_slide - dt);
    StepHogList(dt);
    StepPartFlights(dt);
    UpdateCursor(dt, cursor);
    m_pointerPhase += 2.0f * kPi * dt;
    // The remainder is kept instead of restarting at zero, so the motion does not jump and a long
    // frame spanning several turns is handled as well.
    if (m_pointerPhase >= 2.0f * kPi) m_pointerPhase = std::fmod(m_pointerPhase, 2.0f * kPi);
    UpdateInventory(dt, cursor);
    RechargeStep(dt);
    const std::wstring hintName = hintUp ? GetHintBoxName(0) : std::wstring();
    UpdateDiaryButton(dt, cursor, hintUp, hintName);

    if (!hintUp && m_bMenu) {
        m_bMenu->Update(dt, cursor);
        if (Clicked(m_bMenu)) {
            if (m_episode) m_episode->RequestMenu();
            m_bMenu->ClearState();
        }
    }
    // The hint button serves modes 0 and 1, the skip button mode 2. The skip button also waits
    // until the diary is practically closed.
    if (m_mode == 0 || m_mode == 1) {
        UpdateHintButton(dt, cursor, hintUp);
    } else if (m_mode == 2 && m_bSkip && !hintUp && GetDiaryOpening() <= 0.01f) {
        m_bSkip->Update(dt, cursor);
        if (Clicked(m_bSkip)) {
            g_profile.skipTimer = 0.0f;
            if (m_episode) m_episode->FireBackEvent(L"a_skip", 0, nullptr, -1);
            m_bSkip->ClearState();
        }
    }
    if (!hintUp && m_bStrategy) {
        m_bStrategy->Update(dt, cursor);
        if (Clicked(m_bStrategy)) {
            if (m_episode) m_episode->RequestGuide();
            m_bStrategy->ClearState();
        }
    }
    return 0;
}

void CGamePanel::UpdateDiaryButton(float dt, kvrgame::CMouseCursor* cursor, bool hintUp,
                                   const std::wstring& hintName) {
    // While the book effect runs, only the close button responds, and clicking it opens the diary.
    // The ordinary button returns when the timer has run down.
    if (m_bookTimer >= kBookIdle) {
        if (!m_bDnevnikClose) return;
        m_bDnevnikClose->Update(dt, cursor);
        if (Clicked(m_bDnevnikClose)) {
            // Moves the effect to its ending: half a unit later the timer passes 1.0 and the
            // closing sound plays, and below 0.5 the book frames run backwards.
            m_bookTimer = 1.5f;
            if (m_episode) m_episode->OpenDiary();
            m_bDnevnikClose->ClearState();
            if (hintUp && GetHintBoxName(0) == L"HintDnevnik") FirePanelEvent(L"a_end_HintDnevnik");
        }
        return;
    }
    // A shown hint blocks the diary button unless it is the hint about the diary itself.
    if (!m_bDnevnik || (hintUp && hintName != L"HintDnevnik") || !m_episode) return;
    const int state = m_episode->GetState();
    // The same three states in which RenderBook draws the animated book in place of this button.
    if (state != 7 && state != 8 && state != 9) {
        m_bDnevnik->Update(dt, cursor);
        if (Clicked(m_bDnevnik)) {
            PlaySound(L"Otkrytie_dnevnika");
            m_episode->OpenDiary();
            m_bDnevnik->ClearState();
            if (hintName == L"HintDnevnik") FirePanelEvent(L"a_end_HintDnevnik");
        }
    }
    // The state is read again because the click above may have changed it through OpenDiary. Only
    // state 8 accepts the close button.
    if (m_episode && m_episode->GetState() == 8 && m_bDnevnikClose) {
        m_bDnevnikClose->Update(dt, cursor);
        if (Clicked(m_bDnevnikClose)) {
            PlaySound(L"Zakrytie_dnevnika");
            CloseDiary();
            m_bDnevnikClose->ClearState();
        }
    }
}

void CGamePanel::UpdateHintButton(float dt, kvrgame::CMouseCursor* cursor, bool hintUp) {
    const bool first = IsHintBoxShown(0);
    const bool second = IsHintBoxShown(1);
    const std::wstring firstName = first ? GetHintBoxName(0) : std::wstring();
    const std::wstring secondName = second ? GetHintBoxName(1) : std::wstring();
    // The tutorial hints about the hint button do not block it.
    bool blocked = hintUp;
    if (firstName == L"HintHint" || secondName == L"HintHintPush") blocked = false;
    // With both boxes up, the second one's name decides which end event is fired after the click.
    const std::wstring considered = second ? secondName : firstName;
    // The button is not even updated while any of these conditions fails, so no click can be
    // registered on it.
    if (!m_bHint || blocked || GetDiaryOpening() > 0.01f || !m_episode || !m_episode->CanOpenMenu()) return;
    m_bHint->Update(dt, cursor);
    if (!Clicked(m_bHint)) return;
    m_bHint->ClearState();
    m_episode->ClickHint();
    // Answer 1 restarts the timer of the current mode from zero. Answer -1 puts the timer two
    // units short of the first period, so a period of 60 gives 58. Other answers change no timer.
    const int answer = m_episode->UseHint();
    if (answer == 1) {
        (m_mode == 0 ? g_profile.hintTimer : g_profile.hogHintTimer) = 0.0f;
    } else if (answer == -1) {
        g_profile.hintTimer = m_periods[0] - 2.0f;
    }
    if (!m_episode) return; // the hint may end the episode
    if (considered == L"HintHint")
        FirePanelEvent(L"a_end_HintHint");
    else if (considered == L"HintHintPush")
        FirePanelEvent(L"a_end_HintHintPush");
}

// Starts a countdown from 5 to 0 that drives the whole effect. The book opens from 5 to 4.5, stays
// open until 0.5 and then closes. The particles fade in from 5 to 4 and out from 1 to 0, and the
// closing sound comes at 1.
void CGamePanel::StartDiaryEffect(int withSound) {
    if (withSound) PlaySound(L"Otkrytie_dnevnika");
    m_bookTimer = 5.0f;
}

void CGamePanel::UpdateBookTimer(float dt) {
    const float old = m_bookTimer;
    m_bookTimer = std::max(0.0f, m_bookTimer - dt);
    if (m_bookTimer <= kBookIdle) return;
    const float a = old - 1.0f;
    const float b = m_bookTimer - 1.0f;
    // Detects the timer passing 1.0: going from 1.02 to 0.97 gives 0.02 and -0.03, whose product
    // is negative. The comparisons with zero cover a step that starts or lands exactly on 1.0,
    // where the product is zero. A zero dt makes no sound.
    if (dt != 0.0f && (a * b < 0.0f || a == 0.0f || b == 0.0f)) PlaySound(L"Zakrytie_dnevnika");
    if (m_bookEffect) {
        float r = 1.0f;
        if (m_bookTimer < 1.0f)
            r = m_bookTimer;
        else if (m_bookTimer > 4.0f)
            r = 5.0f - m_bookTimer;
        // Alpha peaks at one half. At 4.6 the ramp is 0.4 and alpha 0.2; between 4 and 1 the ramp
        // stays at 1.
        m_bookEffect->SetAlpha(0.5f * r);
        m_bookEffect->Update(dt, nullptr);
    }
}

// The sequence is fixed: a returning object and the backing first, then the mode's text or list,
// the inventory, the top strip and the buttons, with part flights and effects last. New elements
// need a deliberate place in it.
long CGamePanel::Render() {
    if (m_returning && m_returnObject) m_returnObject->Render();
    if (m_podlojka) m_podlojka->Render();
    if (m_mode == 1)
        RenderHogList();
    else if (m_mode == 2 && m_lTextMiniGame)
        m_lTextMiniGame->Render();
    RenderInventory();
    if (m_verh) m_verh->Render();
    if (m_bRight) m_bRight->Render();
    if (m_bLeft) m_bLeft->Render();
    RenderBook();
    if (m_bookEffect && m_bookTimer > kBookIdle) m_bookEffect->Render();
    if (m_bMenu) m_bMenu->Render();
    RenderRechargeButtons();
    if (m_mode == 1) {
        if (m_ostalosStrip) m_ostalosStrip->Render();
        if (m_lOstalos) m_lOstalos->Render();
    }
    if (m_bStrategy) m_bStrategy->Render();
    RenderPartFlights();
    RenderEffects();
    return 0;
}

void CGamePanel::RenderBook() {
    if (!m_bDnevnik || !m_episode) return;
    const int state = m_episode->GetState();
    const bool animated = state == 7 || state == 8 || state == 9 || m_bookTimer > kBookIdle;
    if (!animated) {
        m_bDnevnik->Render();
        return;
    }
    const float opening = GetDiaryOpening();
    // The factor just under 17 maps 0 to 1 onto frames 0 to 16, so a full opening gives 16 and
    // never 17; one half gives 8.
    int f = static_cast<int>(opening * 16.99f);
    // The effect can open the book further than the diary's own opening but never less, hence the
    // maximum. A timer of 0.25 or 4.75 gives frame 8.
    if (m_bookTimer > kBookIdle) {
        if (m_bookTimer < 0.5f)
            f = std::max(f, static_cast<int>(m_bookTimer * 2.0f * 16.99f));
        else if (m_bookTimer > 4.5f)
            f = std::max(f, static_cast<int>((5.0f - m_bookTimer) * 2.0f * 16.99f));
        else
            f = 16;
    }
    // Keeps the array index in range should the opening leave 0 to 1.
    f = std::clamp(f, 0, 16);
    // The fully open book is the close button itself, not a model from the frame array.
    if (f == 16) {
        if (m_bDnevnikClose) m_bDnevnikClose->Render();
        return;
    }
    CStaticObject3D* frame = m_book[f].get();
    if (!frame) return;
    const Vec3f p = frame->GetPosition3D();
    // The lift of up to 10 along z applies to this draw only. The position is put back afterwards,
    // otherwise the offsets would add up from frame to frame.
    frame->SetPosition3D(Vec3f(p.x, p.y, p.z + 10.0f * opening));
    frame->Render();
    frame->SetPosition3D(p);
}

// ---- the item-found window

bool CGamePanel::ShowPredmetMenu(const wchar_t* name) {
    // An episode is required because it decides whether the item counts as a replacement. False
    // also comes back when there is no window or no name.
    if (!m_predmetMenu || !m_episode || !name) return false;
    return m_predmetMenu->SetPredmet(name, m_episode->IsReplacementItem(name) ? 1 : 0);
}

int CGamePanel::UpdatePredmetMenu(float dt, kvrgame::CMouseCursor* cursor) {
    // Without a window the answer is -2; otherwise the window's own result is passed on.
    return m_predmetMenu ? static_cast<int>(m_predmetMenu->Update(dt, cursor)) : -2;
}

void CGamePanel::RenderPredmetMenu() {
    if (m_predmetMenu) m_predmetMenu->Render();
}

// ---- the hint boxes and the diary

bool CGamePanel::IsHintBoxShown(int box) {
    // The index is checked before the array is read, so an index outside 0 to 2 simply counts as
    // not shown.
    return box >= 0 && box < 3 && g_hintMenus[box] && g_hintMenus[box]->GetVisible();
}

std::wstring CGamePanel::GetHintBoxName(int box) {
    CHintMenu* menu = GetHintMenu(box);
    // The name does not tell whether the box is visible; that has to be asked through
    // IsHintBoxShown. Without a menu the name is empty and matches no hint.
    return menu ? menu->GetCurrentName() : std::wstring();
}

float CGamePanel::GetDiaryOpening() {
    CDnevnik* diary = GetDnevnik();
    // With no diary the answer is 0, which the hint and skip buttons read as closed, so they stay
    // usable.
    return diary ? diary->GetAlpha() : 0.0f;
}

void CGamePanel::CloseDiary() {
    // Only asks the diary to close; the book keeps following GetDiaryOpening while that value
    // falls.
    if (CDnevnik* diary = GetDnevnik()) diary->RequestClose();
}

CGamePanel* GetGamePanel() {
    // The cast gives null both when no panel exists and when the global holds an object of another
    // class, so callers must test the result.
    return dynamic_cast<CGamePanel*>(g_gamePanel.get());
}
