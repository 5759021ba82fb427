/*
 * Runs a one-button dialog that takes no clicks while it is opening or closing; once it rests, a
 * click on the button starts the closing.
 */
#include "Menus/NoticeMenu.h"

CNoticeMenu::CNoticeMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_CENTRE, DIALOG_OVERLAY) {}

void CNoticeMenu::FindChildren() {
    m_ok = GetChild(L"BOk");
}

long CNoticeMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (m_ok) {
        m_ok->Update(dt, cursor);
        if (IsClicked(m_ok)) Close();
    }
    return 0;
}
