#pragma once
// A button: models per state (Model, ModelHover, ModelPress, ModelDisable), a caption and a command.
#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUIButton : public CGUIBaseObject {
public:
    explicit CGUIButton(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIButton() override;
};

} // namespace kvrgame
