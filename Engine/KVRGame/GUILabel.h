#pragma once
// A label: text in its rectangle with the font and colour of its element.
#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUILabel : public CGUIBaseObject {
public:
    explicit CGUILabel(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUILabel() override;
};

} // namespace kvrgame
