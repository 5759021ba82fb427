#pragma once
// The keep-mode dialog (screen 23) after a display-mode change: Yes keeps the new mode; No, Esc or 15 s
// without an answer go back to the old one.
#include <string>

#include "Menus/DialogMenu.h"

class CSaveOptionsMenu : public CDialogMenu {
public:
    static constexpr float kCountdown = 15.0f;

    explicit CSaveOptionsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    int Show() override;
    using CDialogMenu::Show;

    float GetCountdown() const { return m_countdown; }
    kvrgame::CGUIBaseObject* GetTextLabel() const { return m_text; }

protected:
    void FindChildren() override;

private:
    float m_countdown = 0.0f;
    std::wstring m_text1, m_text2;        // "t_text1", "t_text2" of "k_save_options_menu"
    kvrgame::CGUIBaseObject* m_text = nullptr; // "Text"
};

CSaveOptionsMenu* GetSaveOptionsMenu();

void SaveOptionsBCYes();
void SaveOptionsBCNo();
