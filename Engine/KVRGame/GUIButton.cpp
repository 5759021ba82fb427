/*
 * Sets the kind string in the constructor; the remaining behaviour is inherited from
 * CGUIBaseObject.
 */
#include "KVRGame/GUIButton.h"

namespace kvrgame {

CGUIButton::CGUIButton(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"Button";
}
CGUIButton::~CGUIButton() = default;

} // namespace kvrgame
