#pragma once
// A child that draws a named model of its form's model file.
#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUIModelImage : public CGUIBaseObject {
public:
    explicit CGUIModelImage(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIModelImage() override;
};

} // namespace kvrgame
