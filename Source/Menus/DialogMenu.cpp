/*
 * Runs a dialog through opening, idle and closing. LoadProperty prepares the form, and Show and
 * Close start the motion. Update then steps that motion until it ends, and the end of a closing
 * calls OnClosed. The flags chosen at construction decide whether there is a quad and whether the
 * dialog is an overlay.
 */
#include "Menus/DialogMenu.h"

#include "Game.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"

namespace {
constexpr int kVkEscape = 27;
constexpr int kKeyPressed = 1;
} // namespace

CDialogMenu::CDialogMenu(kvrgame::CGameCore* core, EMenuStyle style, unsigned flags)
    : CShellForm<CShellMenu>(core), m_flags(flags) {
    m_motion.style = style;
}

CDialogMenu::~CDialogMenu() {
    // The class is named because overrides of derived classes can no longer run in this
    // destructor.
    CDialogMenu::Release(0);
}

long CDialogMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    const long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    KorectOpornPoint2D(kDialogAnchor, 1, 1);
    if (m_flags & DIALOG_QUAD) m_quad.reset(CreateDarkeningQuad(m_core));
    // Runs after the base has loaded the form, so overrides can look up children.
    FindChildren();
    m_motion.state = MENU_STATE_IDLE;
    if (m_flags & DIALOG_OVERLAY) SetVisible(0);
    return result;
}

long CDialogMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // While the dialog moves, the form is not updated and Esc is not tested, so input cannot
    // interrupt the motion.
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    const long result = kvrgame::CGUIForm::Update(dt, cursor);
    if (IsEscPressed()) OnCancel();
    return result;
}

long CDialogMenu::Render() {
    if ((m_flags & DIALOG_OVERLAY) && !GetVisible()) return 0;
    // Drawn before the form so that it lies underneath.
    if (m_quad) m_quad->Render();
    return kvrgame::CGUIForm::Render();
}

long CDialogMenu::Release(int flags) {
    m_quad.reset();
    return kvrgame::CGUIForm::Release(flags);
}

void CDialogMenu::Show(int) {
    Show();
}

int CDialogMenu::Animate(float dt) {
    if (m_motion.Step(*this, dt, m_quad.get())) OnClosed();
    return 0;
}

int CDialogMenu::Show() {
    if (m_flags & DIALOG_OVERLAY) SetVisible(1);
    m_motion.Open(*this, m_quad.get());
    return 1;
}

int CDialogMenu::Close() {
    m_motion.Close(*this);
    return 1;
}

void CDialogMenu::OnClosed() {
    if (m_flags & DIALOG_OVERLAY)
        SetVisible(0);
    else
        g_nextScreen = g_pendingScreen;
}

bool CDialogMenu::IsEscPressed() const {
    return m_core && m_core->GetInput() && m_core->GetInput()->IsVKey(kVkEscape, kKeyPressed);
}

bool CDialogMenu::IsClicked(const kvrgame::CGUIBaseObject* child) {
    return child && (child->GetEvent() & kvrgame::GUI_EVENT_CLICK);
}
