/*
 * Asks before a switch between the two stories and carries the switch out on a yes. Show records
 * the current screen as the one to return to and picks the text by play mode. Update polls the
 * buttons once the menu motion rests; both answers close the dialog, and OnClosed then moves on to
 * whichever screen is pending.
 */
#include "Interface/WarningMenu.h"

#include "Game.h"
#include "Profiles/PlayerProfile.h"

CWarningMenu::CWarningMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_DROP, DIALOG_QUAD | DIALOG_OVERLAY) {}

void CWarningMenu::FindChildren() {
    m_yes = GetChild(L"BYes");
    m_no = GetChild(L"BNo");
    m_text1 = GetChild(L"Text1");
    m_text2 = GetChild(L"Text2");
}

int CWarningMenu::Show() {
    CDialogMenu::Show();
    g_pendingScreen = g_screen;
    // In modes other than 1 and 2 both texts keep the visibility they had.
    if (g_playMode == 1 || g_playMode == 2) {
        if (m_text1) m_text1->SetVisible(g_playMode == 1);
        if (m_text2) m_text2->SetVisible(g_playMode == 2);
    }
    return 1;
}

long CWarningMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // No button is polled during the motion, so a click then is not answered.
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (m_yes) {
        m_yes->Update(dt, cursor);
        if (IsClicked(m_yes)) {
            // The story being left is the one played before the reset clears the mode.
            const int leaving = g_playMode;
            g_profile.ResetForNewGame();
            g_pendingScreen = SCREEN_GAME;
            // Leaving mode 1 leads to mode 2 at "Step_006"; leaving any other mode leads to mode
            // 1.
            if (leaving == 1) {
                g_playMode = 2;
                g_profile.resumeStep = L"Step_006";
            } else {
                g_playMode = 1;
            }
            Close();
        }
    }
    if (m_no) {
        m_no->Update(dt, cursor);
        if (IsClicked(m_no)) Close();
    }
    return 0;
}

// After a no the pending screen is still the one Show recorded; after a yes it is SCREEN_GAME.
void CWarningMenu::OnClosed() {
    g_nextScreen = g_pendingScreen;
    SetVisible(0);
}

CWarningMenu* GetWarningMenu() {
    return dynamic_cast<CWarningMenu*>(g_warningMenu.get());
}
