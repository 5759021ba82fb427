#pragma once
// A one-button notice shown over another screen: only its "BOk" closes it (no Esc), and the end of the
// closing only hides it. The win, wallpaper and all-ghosts notices are this class under their own names.
#include "Menus/DialogMenu.h"

class CNoticeMenu : public CDialogMenu {
public:
    explicit CNoticeMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    // Updates "BOk" alone; answers 0.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;

protected:
    void FindChildren() override;

    kvrgame::CGUIBaseObject* m_ok = nullptr;
};
