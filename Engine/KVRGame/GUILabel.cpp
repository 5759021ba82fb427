/*
 * Sets the kind string; the remaining behaviour is inherited from CGUIBaseObject.
 */
#include "KVRGame/GUILabel.h"

namespace kvrgame {

CGUILabel::CGUILabel(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"Label";
}
CGUILabel::~CGUILabel() = default;

} // namespace kvrgame
