#pragma once
// The safe dials puzzle: three rings each show a digit; a left click turns a ring one digit down, a right
// click one up. Stopping on the ring's code digit clicks and sends out a wave. With all three digits on the
// code (1, 8, 6) the handle turns for one second and "winMG14" runs. Inert until "a_start_mg14".
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_8_MG14 : public CBaseLevel {
public:
    static constexpr int kDials = 3;
    static constexpr int kWaves = 6;
    static constexpr int kWaveObjects = 2;
    static constexpr int kHandleFrames = 6;
    static constexpr int kFurniture = 2;
    static constexpr float kTurnTime = 0.2f;
    static constexpr float kWaveSpeed = 1.6f;
    static constexpr float kIdleWave = 2.0f;
    // One mark of a digit wheel's strip, in texture heights.
    static constexpr float kMarkHeight = 0.0955102f;
    static constexpr int kCode[kDials] = {1, 8, 6};
    enum EState { kDialing = 0, kOpening = 1, kFinished = 3 };

    explicit CLevel_8_MG14(kvrgame::CGameCore* core);
    ~CLevel_8_MG14() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void ResetSafe();
    void HandleDialInput();
    // The digit after one step: up wraps 9 to 0, down 0 to 9.
    static int StepDigit(int digit, bool up) { return up ? (digit + 1) % 10 : (digit + 9) % 10; }
    // The texture-scroll offset that shows a digit on its wheel.
    static float WheelScroll(int digit) { return -static_cast<float>((10 - digit) % 10) * kMarkHeight; }
    // The handle frame drawn now (0 to 5).
    int HandleFrame() const;

    int state = kDialing;
    uint8_t opened = 0;
    kvrgame::CStaticObject3D* stethoscope = nullptr;
    kvrgame::CStaticObject3D* waves[kWaveObjects] = {};
    float waveTimers[kWaves] = {};
    kvrgame::CStaticObject3D* wheels[kDials] = {};
    kvrgame::CStaticObject3D* rings[kDials] = {};
    kvrgame::CStaticObject3D* glints[kDials] = {};
    kvrgame::CTriangleObject3D* ringTriangles[kDials] = {};
    int digits[kDials] = {};
    int turning = -1;
    float turnProgress = 0.0f;
    uint8_t turnUp = 0;
    kvrgame::CStaticObject3D* handle[kHandleFrames] = {};
    float openTimer = 0.0f;
    kvrgame::CStaticObject3D* furniture[kFurniture] = {};
    int code[kDials] = {};
    Vec3f cursorPoint{0.0f, 0.0f, 0.0f};
    uint8_t started = 0;

private:
    kvrgame::CStaticObject3D* FindStaticObject(const wchar_t* name);
    void FindObjects();
    void StartTurn(bool up);
    void DrawWheel(kvrgame::CStaticObject3D* wheel, int digit);
};
