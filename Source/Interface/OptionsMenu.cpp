/*
 * Runs the options form: it shows the settings in use, lets the player try changes and then keeps
 * or undoes them. The global volumes are live values that follow the sliders, while the profile
 * holds the stored ones, so Apply copies live to stored and Cancel copies stored back to live.
 * Show must run before the form is used, because it fills the controls and records the full-screen
 * and cursor choices that later steps restore. Both ways out start a closing motion and name a
 * pending screen, which Animate hands on once the motion has ended.
 */
#include "Interface/OptionsMenu.h"

#include "Game.h"
#include "GameApp.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUISlider.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/ScriptFunctions.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "Volumes.h"

namespace {
constexpr int kVkEscape = 27;
constexpr float kDisabledAlpha = 0.5f;

void SetCheckAlpha(kvrgame::CGUICheckBox* box) {
    if (box) box->SetAlpha(box->GetEnable() ? 1.0f : kDisabledAlpha);
}

// A missing box reads as 0, the same as an unchecked one.
int IsChecked(const kvrgame::CGUICheckBox* box) {
    return box && box->GetCheck() ? 1 : 0;
}

// The player's stored volumes become those in use again, on their channels.
void RestoreProfileVolumes() {
    g_soundVolume = g_profile.soundVolume;
    g_effectVolume = g_profile.effectVolume;
    g_musicVolume = g_profile.musicVolume;
    ApplyVolumes();
}

// A slider moved away from its volume: the volume follows at once on its channel.
void FollowSlider(const kvrgame::CGUISlider* slider, float& volume, int channel) {
    // The early return keeps the sound system from being called on frames where the slider has not
    // moved.
    if (!slider || slider->GetValue() == volume) return;
    volume = slider->GetValue();
    if (g_soundSystem) g_soundSystem->SetChannelVolume(channel, volume);
}
} // namespace

COptionsMenu::COptionsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CShellForm<CShellOptionsMenu>(core) {
    // Without a core or its script the form still exists, but no button command is registered. The
    // commands are free functions that carry no object, so each looks the menu up through
    // GetOptionsMenu.
    if (!core || !core->GetScript()) return;
    kvrgame::CScriptFunctions* script = core->GetScript();
    script->AddCommand(L"OptionsBCApply", OptionsBCApply);
    script->AddCommand(L"OptionsBCCancel", OptionsBCCancel);
    script->AddCommand(L"OptionsBCCredits", OptionsBCCredits);
    script->AddCommand(L"OptionsBCLeft", OptionsBCLeft);
    script->AddCommand(L"OptionsBCRight", OptionsBCRight);
    script->AddCommand(L"OptionsCheckFullClickDisable", OptionsCheckFullClickDisable);
}

COptionsMenu::~COptionsMenu() {
    kvrgame::CGUIForm::Release(0);
}

long COptionsMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    const long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    KorectOpornPoint2D(kDialogAnchor, 1, 1);
    // A child that is absent or of another type becomes null here, so every later use of these
    // pointers has to check first.
    m_sliderMusic = dynamic_cast<kvrgame::CGUISlider*>(GetChild(L"SlayderMusik"));
    m_sliderSound = dynamic_cast<kvrgame::CGUISlider*>(GetChild(L"SlayderSound"));
    m_sliderEffect = dynamic_cast<kvrgame::CGUISlider*>(GetChild(L"SlayderSreda"));
    m_label = GetChild(L"LSet");
    m_checkFull = dynamic_cast<kvrgame::CGUICheckBox*>(GetChild(L"CheckFull"));
    m_checkWide = dynamic_cast<kvrgame::CGUICheckBox*>(GetChild(L"CheckWide"));
    m_checkCursor = dynamic_cast<kvrgame::CGUICheckBox*>(GetChild(L"CheckCursor"));
    m_motion.state = MENU_STATE_IDLE;
    // One label is built per display mode, in list order, so m_modeIndex serves as the index into
    // both lists.
    m_labels.clear();
    m_labels.reserve(static_cast<size_t>(g_displayModes.GetCount()));
    for (const kvrcore::SDisplayMode& mode : g_displayModes.Modes)
        m_labels.push_back(kvrcore::FormatW(L"%i X %i", mode.Width, mode.Height));
    return result;
}

int COptionsMenu::GetState() const {
    // The centre style reports the raw state; other styles double it to match EState: opening 1
    // becomes 2, closing -1 becomes -2, and idle 0 stays 0.
    return m_motion.style == MENU_STYLE_CENTRE ? m_motion.state : m_motion.state * 2;
}

const kvrcore::SDisplayMode* COptionsMenu::GetSelectedMode() const {
    // The labels were made from the list at load; a mode beyond them is not offered.
    if (m_modeIndex < 0 || m_modeIndex >= static_cast<int>(m_labels.size())) return nullptr;
    return g_displayModes.Get(m_modeIndex);
}

bool COptionsMenu::ForcesFullScreen(const kvrcore::SDisplayMode* mode) const {
    kvrcore::CWindowSystem* window = m_core ? m_core->GetWindow() : nullptr;
    return mode && window && window->IsModeFullScreen(mode->Width, mode->Height);
}

void COptionsMenu::ShowModeLabel() {
    if (!m_label) return;
    if (GetSelectedMode())
        m_label->SetText(m_labels[static_cast<size_t>(m_modeIndex)]);
    else
        m_label->SetText(L"");
}

void COptionsMenu::Show(int fromEsc) {
    m_motion.style = fromEsc ? MENU_STYLE_DROP : MENU_STYLE_CENTRE;
    m_motion.Open(*this, nullptr);
    ApplyVolumes();
    if (m_sliderMusic) m_sliderMusic->SetValue(g_musicVolume);
    if (m_sliderSound) m_sliderSound->SetValue(g_soundVolume);
    if (m_sliderEffect) m_sliderEffect->SetValue(g_effectVolume);
    m_modeIndex = g_modeIndex;
    // An index outside the labels falls back to 0. With no labels at all, 0 is still outside,
    // GetSelectedMode gives null and the label is left blank.
    if (m_modeIndex < 0 || m_modeIndex >= GetModeLabelCount()) m_modeIndex = 0;
    ShowModeLabel();
    if (m_checkFull) m_checkFull->SetCheck(g_devParams.FullScreen);
    if (m_checkCursor) m_checkCursor->SetCheck(g_profile.windowsCursor);
    if (m_checkWide) m_checkWide->SetCheck(g_devParams.Wide);
    g_pendingDevParams = g_devParams;
    // Both choices are recorded before RefreshModeChecks, which puts m_savedFullScreen back into
    // the box when the mode leaves the choice free.
    m_savedFullScreen = g_devParams.FullScreen;
    m_savedCursor = g_profile.windowsCursor;
    RefreshModeChecks();
}

void COptionsMenu::RefreshModeChecks() {
    if (m_checkFull) {
        // A mode that must run full screen locks the box as checked. Only the box changes;
        // m_savedFullScreen keeps the player's own choice for a mode that leaves it open.
        if (ForcesFullScreen(GetSelectedMode())) {
            m_checkFull->SetEnable(0);
            m_checkFull->SetCheck(1);
        } else {
            m_checkFull->SetEnable(1);
            m_checkFull->SetCheck(m_savedFullScreen);
        }
    }
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    m_wideAvailable = render && render->GetTempWideRegim() ? 1 : 0;
}

int COptionsMenu::Close(int fromEsc) {
    m_motion.style = fromEsc ? MENU_STYLE_SLIDE : MENU_STYLE_CENTRE;
    m_motion.Close(*this);
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    // Whatever the live volumes hold at this moment is written, so a caller that wants other
    // values in the file must set them before calling Close.
    CGame::WriteIniValues(path, {{L"Game", L"SoundVolume", CGame::IniFloatText(g_soundVolume)},
                                 {L"Game", L"MusikVolume", CGame::IniFloatText(g_musicVolume)},
                                 {L"Game", L"EffectVolume", CGame::IniFloatText(g_effectVolume)}});
    return 1;
}

int COptionsMenu::Animate(float dt) {
    // The pending screen is read only when the closing ends, which is why Apply and Cancel may set
    // it after they have called Close.
    if (m_motion.Step(*this, dt, nullptr)) g_nextScreen = g_pendingScreen;
    return 0;
}

long COptionsMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    SetCheckAlpha(m_checkFull);
    SetCheckAlpha(m_checkWide);
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    kvrgame::CGUIForm::Update(dt, cursor);
    // The form update can itself start a closing. Going on would let FollowSlider copy the sliders
    // over volumes that Cancel has just restored, and the cursor box over the restored cursor
    // option.
    if (m_motion.Moving()) return 0;
    g_profile.windowsCursor = IsChecked(m_checkCursor);
    if (m_checkWide) {
        // Wide mode needs both the full-screen check and a renderer that offers it; when either
        // goes, the box is disabled and also cleared, so Apply cannot carry over an old check.
        const bool wide = IsChecked(m_checkFull) && m_wideAvailable;
        m_checkWide->SetEnable(wide ? 1 : 0);
        if (!wide) m_checkWide->SetCheck(0);
    }
    FollowSlider(m_sliderSound, g_soundVolume, 0);
    FollowSlider(m_sliderEffect, g_effectVolume, 2);
    FollowSlider(m_sliderMusic, g_musicVolume, 1);
    if (m_core && m_core->GetInput() && m_core->GetInput()->IsVKey(kVkEscape, kvrcore::INPUT_PRESSED))
        OptionsBCCancel();
    return 0;
}

void COptionsMenu::StepMode(int delta) {
    const int count = GetModeLabelCount();
    if (count == 0 || !GetSelectedMode()) return;
    int index = m_modeIndex + delta;
    // Steps stop at the ends instead of wrapping: with 5 labels, index 4 plus 1 gives 5 and is
    // brought back to 4.
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    m_modeIndex = index;
    ShowModeLabel();
    if (!m_checkFull) return;
    const bool forced = ForcesFullScreen(GetSelectedMode());
    if (delta < 0 && !m_checkFull->GetEnable() && !forced) {
        m_checkFull->SetEnable(1);
        m_checkFull->SetCheck(m_savedFullScreen);
    } else if (delta > 0 && m_checkFull->GetEnable() && forced) {
        // The player's choice is stored before the forced check overwrites it, so that a later
        // step down to a mode without the restriction can give it back.
        m_savedFullScreen = m_checkFull->GetCheck();
        m_checkFull->SetEnable(0);
        m_checkFull->SetCheck(1);
    }
}

void COptionsMenu::Apply() {
    Close(g_returnScreen == SCREEN_ESC_MENU);
    // Starting from the parameters in use leaves the fields that the form does not offer
    // unchanged.
    g_pendingDevParams = g_devParams;
    g_pendingDevParams.FullScreen = IsChecked(m_checkFull);
    if (const kvrcore::SDisplayMode* mode = GetSelectedMode()) {
        g_pendingDevParams.Width = mode->Width;
        g_pendingDevParams.Height = mode->Height;
        // The last refresh rate listed for the mode is taken; with an empty list the current rate
        // stays.
        if (!mode->RefreshRates.empty()) g_pendingDevParams.RefreshRate = mode->RefreshRates.back();
    }
    g_pendingDevParams.Wide = IsChecked(m_checkWide);
    const kvrcore::SDevInitParams& now = g_devParams;
    const kvrcore::SDevInitParams& next = g_pendingDevParams;
    // Size and full screen are tested before wide mode. If the width and the wide option both
    // change, the mode-change screen is chosen, and the pending parameters already carry the new
    // wide value too.
    if (next.FullScreen != now.FullScreen || next.Width != now.Width || next.Height != now.Height)
        g_pendingScreen = SCREEN_MODE_CHANGE;
    else if (next.Wide != now.Wide)
        g_pendingScreen = SCREEN_WIDE_CHANGE;
    else
        g_pendingScreen = g_returnScreen;
    g_profile.windowsCursor = IsChecked(m_checkCursor);
    g_profile.soundVolume = g_soundVolume;
    g_profile.effectVolume = g_effectVolume;
    g_profile.musicVolume = g_musicVolume;
    if (g_profileManager) g_profileManager->SaveUser(g_profile);
}

void COptionsMenu::Cancel(EScreen pending) {
    // The rejected volumes must not reach "game.ini": they are restored before the closing writes them.
    RestoreProfileVolumes();
    g_profile.windowsCursor = m_savedCursor;
    Close(g_returnScreen == SCREEN_ESC_MENU);
    g_pendingScreen = pending;
}

COptionsMenu* GetOptionsMenu() {
    return dynamic_cast<COptionsMenu*>(g_optionsMenu.get());
}

void OptionsBCApply() {
    // With no menu there are no choices to read or store, so only the return screen is requested.
    if (COptionsMenu* menu = GetOptionsMenu())
        menu->Apply();
    else
        g_pendingScreen = g_returnScreen;
}

namespace {
// Without the menu the volumes still go back; only the cursor option and the closing need it.
void CancelTo(EScreen pending) {
    if (COptionsMenu* menu = GetOptionsMenu()) {
        menu->Cancel(pending);
        return;
    }
    RestoreProfileVolumes();
    g_pendingScreen = pending;
}
} // namespace

void OptionsBCCancel() {
    CancelTo(g_returnScreen);
}

void OptionsBCCredits() {
    CancelTo(SCREEN_CREDITS);
}

void OptionsBCLeft() {
    if (COptionsMenu* menu = GetOptionsMenu()) menu->StepMode(-1);
}

void OptionsBCRight() {
    if (COptionsMenu* menu = GetOptionsMenu()) menu->StepMode(1);
}

void OptionsCheckFullClickDisable() {}
