#pragma once
// The generator puzzle: ten parts are taken from the table one at a time and fitted on their places once the
// parts they rest on are in. When all ten have stayed in for more than 1.5 s the scene runs "winMG02" once.
#include "Levels/BaseLevel.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_9_MG02 : public CBaseLevel {
public:
    static constexpr int kParts = 10;
    static constexpr int kMaxNeeds = 5;

    struct SPart {
        int32_t state = 0; // 0 loose, 1 fitted
        kvrgame::CStaticObject3D* loose = nullptr;
        kvrgame::CStaticObject3D* fitted = nullptr;
        kvrgame::CStaticObject3D* carried = nullptr;
        kvrgame::CStaticObject3D* glow = nullptr;
        kvrgame::CTriangleObject3D* looseTriangle = nullptr;
        kvrgame::CTriangleObject3D* placeTriangle = nullptr;
        int32_t hovered = 0;
        int32_t needs[kMaxNeeds] = {};
        int32_t needCount = 0;
    };

    explicit CLevel_9_MG02(kvrgame::CGameCore* core);
    ~CLevel_9_MG02() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // Every part loose, nothing held, the completion timer and the solved flag cleared.
    void ResetParts();
    // 1 when every part the given part rests on is fitted.
    int ArePrerequisitesFitted(int part) const;

    Vec3f cursorPoint{0.0f, 0.0f, 0.0f};
    int32_t partCount = kParts;
    SPart parts[kParts];
    int32_t held = -1;
    float completionTimer = 0.0f;
    int32_t solved = 0;

private:
    void FindObjects();
    // The picking and dropping of one frame.
    void UpdateHands();
};
