#pragma once
// The coin rings puzzle: twenty coins lie on a shelf; each goes into a place of its position number in any
// of five rings, and a coin in its own place lights one more step of its ring's indicator. All twenty right
// runs "winMG08" 0.1 s later. The puzzle ignores the mouse until "a_start_game_B20Monety".
#include <cstdint>
#include <string>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
}

class CLevel_20_MG08 : public CBaseLevel {
public:
    static constexpr int kRings = 5;
    static constexpr int kPlaces = 4;
    static constexpr int kCoins = kRings * kPlaces;
    static constexpr int kColumns = 5;
    static constexpr float kPlaneY = 500.5f;
    static constexpr float kWinDelay = 0.1f;
    static constexpr float kSweepStep = 0.15f;

    // A coin or place by ring and position (both from 0); -1 none.
    static int Index(int ring, int place) { return ring * kPlaces + place; }

    explicit CLevel_20_MG08(kvrgame::CGameCore* core);
    ~CLevel_20_MG08() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    // Right coins in a ring's places (0 to 4).
    int RightInRing(int ring) const;

    // ---- board
    int32_t started = 0;
    kvrgame::CTriangleObject3D* returnTriangle = nullptr;
    kvrgame::CTriangleObject3D* shelfTriangle[kCoins] = {};
    kvrgame::CTriangleObject3D* placeTriangle[kCoins] = {};
    kvrgame::CBaseGeometryObject* coin[kCoins] = {};
    kvrgame::CBaseGeometryObject* shadow[kCoins] = {};
    kvrgame::CBaseGeometryObject* shelfCoin[kCoins] = {};
    kvrgame::CBaseGeometryObject* indicator[kRings][kPlaces + 1] = {};
    Vec3f placePosition[kCoins];
    // The coin in each place, -1 empty.
    int placeCoin[kCoins];
    // Off the shelf (placed, held or in a place).
    uint8_t taken[kCoins] = {};
    std::wstring sweepLight[kRings][kColumns];
    int32_t sweepColumn = 0;
    // 1 up, 2 down.
    int32_t sweepDirection = 1;
    int32_t sweeping = 0;
    float sweepTimer = 0.0f;
    Vec3f fallStart{0.0f, 0.0f, 0.0f};
    Vec3f fallTarget{0.0f, 0.0f, 0.0f};
    int held = -1;
    int falling = -1;
    float fallProgress = 0.0f;
    int32_t rightCount = 0;
    uint8_t solved = 0;
    float winTimer = 0.0f;
    uint8_t positionsTaken = 0;

    // The carried coin's offset from the cursor, kept for the whole program, and its base value.
    static Vec3f carriedOffset;
    static const Vec3f kCarriedBase;

private:
    void FindObjects();
    void ResetBoard();
    void Skip();
    void StepSweep(float dt);
    // The lights of one column, shown or hidden.
    void ShowColumn(int column, bool show);
};
