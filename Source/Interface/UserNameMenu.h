#pragma once
// The name entry of a new player (screens 6, 7 and 28). On 7 and 28 a player must be created: no cancel.
#include <string>

#include "Menus/DialogMenu.h"

namespace kvrgame {
class CGUIEditBox;
}

class CUserNameMenu : public CDialogMenu {
public:
    explicit CUserNameMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Empties the edit box and gives it the focus, then opens.
    int Show() override;
    using CDialogMenu::Show;

    // The typed text; empty without the edit box.
    std::wstring GetTypedName() const;
    kvrgame::CGUIEditBox* GetEdit() const { return m_edit; }

    // Not empty and not spaces only.
    static bool IsNameGiven(const std::wstring& text);

protected:
    void FindChildren() override;

    kvrgame::CGUIEditBox* m_edit = nullptr;
    kvrgame::CGUIBaseObject* m_cancel = nullptr;
    kvrgame::CGUIBaseObject* m_ok = nullptr;
};

CUserNameMenu* GetUserNameMenu();

void UserNBCOk();
void UserNBCCancel();
