/*
 * Asks whether a new display mode is kept, against a countdown. Show opens the dialog and loads
 * the countdown; Update lets the opening motion finish, then counts down, rewrites the label and
 * passes input to the form. The buttons reach the two free functions through the script commands
 * registered in the constructor. Both close the dialog and name the next screen in
 * g_pendingScreen.
 */
#include "Interface/SaveOptionsMenu.h"

#include "Game.h"
#include "GameApp.h"
#include "Interface/OptionsMenu.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/TextManager.h"

namespace {
const kvrmath::Vec3<float> kShowAt{516.0f, 384.0f, 0.0f};
} // namespace

CSaveOptionsMenu::CSaveOptionsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_SLIDE, 0) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"SaveOptionsBCYes", SaveOptionsBCYes);
    core->GetScript()->AddCommand(L"SaveOptionsBCNo", SaveOptionsBCNo);
}

void CSaveOptionsMenu::FindChildren() {
    m_text = GetChild(L"Text");
    m_text1.clear();
    m_text2.clear();
    if (kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr) {
        m_text1 = texts->GetText(L"k_save_options_menu", L"t_text1");
        m_text2 = texts->GetText(L"k_save_options_menu", L"t_text2");
    }
}

int CSaveOptionsMenu::Show() {
    m_motion.Open(*this, nullptr);
    SetPosition2D(kShowAt, 1);
    SetDirection2D({0.0f, 1.0f, 0.0f});
    m_countdown = kCountdown;
    if (m_text)
        m_text->SetText(kvrcore::FormatW(L"%s %i %s", m_text1.c_str(), static_cast<int>(m_countdown),
                                         m_text2.c_str()));
    return 1;
}

long CSaveOptionsMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // The countdown stands still while the dialog moves, so the full 15 seconds are left once it
    // has opened.
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    m_countdown -= dt;
    if (m_countdown <= 0.0f) {
        // Timed out: no answer given in this frame counts any more.
        SaveOptionsBCNo();
        return 0;
    }
    // The rounded value is shown, so 14.6 seconds left reads as 15 and 14.4 as 14.
    if (m_text)
        m_text->SetText(kvrcore::FormatW(L"%s\n %i %s", m_text1.c_str(),
                                         static_cast<int>(RoundToNearest(m_countdown)), m_text2.c_str()));
    const long result = kvrgame::CGUIForm::Update(dt, cursor);
    // A click handled by the form's Update may already have started the closing motion; Esc must
    // not then give a second answer.
    if (!m_motion.Moving() && IsEscPressed()) SaveOptionsBCNo();
    return result;
}

CSaveOptionsMenu* GetSaveOptionsMenu() {
    return dynamic_cast<CSaveOptionsMenu*>(g_saveOptionsMenu.get());
}

void SaveOptionsBCYes() {
    CloseMenu(GetSaveOptionsMenu());
    // Without an options menu g_modeIndex keeps its value.
    if (COptionsMenu* options = GetOptionsMenu()) g_modeIndex = options->GetModeIndex();
    CGame::KeepPendingDevice();
    g_pendingScreen = g_returnScreen;
}

void SaveOptionsBCNo() {
    CloseMenu(GetSaveOptionsMenu());
    g_pendingScreen = SCREEN_MODE_REVERT;
}
