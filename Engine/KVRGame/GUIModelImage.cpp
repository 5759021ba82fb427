/*
 * Sets the kind to "Model"; loading and drawing are inherited from CGUIBaseObject unchanged.
 */
#include "KVRGame/GUIModelImage.h"

namespace kvrgame {

CGUIModelImage::CGUIModelImage(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"Model";
}
CGUIModelImage::~CGUIModelImage() = default;

} // namespace kvrgame
