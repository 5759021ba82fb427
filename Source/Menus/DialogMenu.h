#pragma once
// What the animated dialogs share: the opening and closing in one style, the optional darkening quad, the
// update that animates or else updates the form and tests the cancel key, and the end of a closing (a screen
// dialog hands g_pendingScreen to g_nextScreen, an overlay hides itself).
//
// A new dialog derives from CDialogMenu with its style, looks up its children in FindChildren, registers its
// commands in its constructor (when the core is given) and overrides OnCancel when Esc cancels it.
#include <memory>

#include "Menus/MenuMotion.h"
#include "Menus/ShellForm.h"

class CDialogMenu : public CShellForm<CShellMenu> {
public:
    enum EFlags : unsigned {
        DIALOG_QUAD = 1,    // a darkening quad is drawn under the form
        DIALOG_OVERLAY = 2, // shown over another screen: hidden after load and at the end of a closing
    };

    CDialogMenu(kvrgame::CGameCore* core, EMenuStyle style, unsigned flags);
    ~CDialogMenu() override;

    long LoadProperty(TiXmlElement* element, unsigned long flags) override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Render() override;
    long Release(int flags) override;
    using CShellForm<CShellMenu>::Release;
    void Show(int flag) override;

    virtual int Animate(float dt);
    virtual int Show();
    virtual int Close();

    int GetState() const { return m_motion.state; }
    float GetPhase() const { return m_motion.phase; }
    kvrgame::CStaticObject3D* GetQuad() const { return m_quad.get(); }

protected:
    // Looks up the dialog's children (called by LoadProperty after the base and the anchor).
    virtual void FindChildren() {}
    // What the end of a closing does.
    virtual void OnClosed();
    // Esc while idle, after the form's update; nothing by default.
    virtual void OnCancel() {}
    // Esc pressed in this frame.
    bool IsEscPressed() const;
    // A child that was clicked in this frame's update.
    static bool IsClicked(const kvrgame::CGUIBaseObject* child);

    SMenuMotion m_motion;
    std::unique_ptr<kvrgame::CStaticObject3D> m_quad;
    unsigned m_flags;
};

// Closes the menu when there is one (commands still write their screens without it).
inline void CloseMenu(CDialogMenu* menu) {
    if (menu) menu->Close();
}
