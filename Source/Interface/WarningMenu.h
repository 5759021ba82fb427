#pragma once
// The question over the play menu before a switch between the main story and the bonus chapter, which
// throws the saved progress away.
#include "Menus/DialogMenu.h"

class CWarningMenu : public CDialogMenu {
public:
    explicit CWarningMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    // Polls "BYes" and "BNo".
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Also keeps the current screen as the pending one and shows the text of the story being left.
    int Show() override;
    using CDialogMenu::Show;

protected:
    void FindChildren() override;
    void OnClosed() override;

    kvrgame::CGUIBaseObject* m_yes = nullptr;
    kvrgame::CGUIBaseObject* m_no = nullptr;
    kvrgame::CGUIBaseObject* m_text1 = nullptr;
    kvrgame::CGUIBaseObject* m_text2 = nullptr;
};

CWarningMenu* GetWarningMenu();
