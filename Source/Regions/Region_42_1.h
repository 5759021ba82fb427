#pragma once
// Four buttons pressed in the order 1, 2, 3, 4 open the puzzle once the pencil has been used; every fourth
// press is judged. A button glows while the cursor is over it.
#include "Regions/BaseRegion.h"

class CRegion_42_1 : public CBaseRegion {
public:
    static constexpr int kButtons = 4;

    struct SButton {
        kvrgame::CTriangleObject3D* trigger = nullptr;
        kvrgame::CBaseGeometryObject* selection = nullptr;
        int32_t hovered = 0;
    };

    explicit CRegion_42_1(kvrgame::CGameCore* core);
    ~CRegion_42_1() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // 0 fewer than four presses, 1 wrong, 2 right.
    int CheckCombination();

    int32_t rightOrder[kButtons] = {1, 2, 3, 4};
    int32_t pressed[kButtons] = {};
    SButton buttons[kButtons];
    int32_t pressCount = 0;
};
