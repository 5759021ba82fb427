#pragma once
// The jigsaw swap puzzle: a picture cut into 25 pieces on a 5 x 5 grid, shown scrambled. A click selects a
// piece, a click on another exchanges the two, and both fly to their new cells on a damped spring pushed
// across their travel. A piece in its own cell glows. All 25 cells right (pieces still flying home count)
// runs "a_end_minigame_b43mg16" and sends two particle snakes along their paths. Piece index 17 (the one
// the player brings) is drawn only once the puzzle has started.
#include <cstdint>

#include "Levels/BaseLevel.h"
#include "Objects/MultiPointsInterpolator.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame
namespace Sparkwork {
class CParticleEffect;
}

class CLevel_43_MG16 : public CBaseLevel {
public:
    static constexpr int kSide = 5;
    static constexpr int kPieces = kSide * kSide;
    static constexpr int kBroughtPiece = 17;
    static constexpr float kStep = 0.01f;
    static constexpr float kGlowRate = 8.0f;
    static constexpr float kStiffness = 200000.0f;
    static constexpr float kDamping = 0.82f;
    static constexpr float kKick = 25000.0f;
    static constexpr float kArrival = 1.0f;
    // Piece k starts in the home cell of piece kScramble[k].
    static constexpr int kScramble[kPieces] = {8,  7,  5,  2,  1,  9,  3,  4,  0,  6,  11, 15, 14,
                                               16, 22, 24, 19, 20, 17, 21, 23, 18, 12, 10, 13};

    enum EState { STATE_REST = 0, STATE_HOVERED = 1, STATE_SELECTED = 2, STATE_MOVING = 3, STATE_HOME = 4 };

    struct SPiece {
        kvrgame::CStaticObject3D* piece = nullptr;
        kvrgame::CBaseGeometryObject* glowObject = nullptr;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        int state = STATE_REST;
        int row = 0, column = 0;
        int homeRow = 0, homeColumn = 0;
        float vx = 0.0f, vz = 0.0f;
        Vec3f w{0.0f, 0.0f, 0.0f};
        Vec3f position{0.0f, 0.0f, 0.0f};
        float glow = 0.0f;

        bool IsHome() const { return row == homeRow && column == homeColumn; }
    };

    explicit CLevel_43_MG16(kvrgame::CGameCore* core);
    ~CLevel_43_MG16() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void Scramble();
    // Every piece flies to its home cell.
    void SendAllHome();
    // Pushes a piece across the line to its cell.
    void KickPiece(SPiece& piece);
    // One physics step of h seconds; count grows by one when the piece's cell is its home.
    void StepPiece(SPiece& piece, float h, float rate, float damping, int& count);
    void DrawPiece(const SPiece& piece);
    // The cell position of a row and column (none for a cell off the grid).
    const Vec3f* Cell(int row, int column) const;

    // ---- board (one puzzle object per run: these start at the program-start values)
    kvrgame::CBaseGeometryObject* shadow = nullptr;
    Sparkwork::CParticleEffect* effects[2] = {nullptr, nullptr};
    MultiPointsInterpolator snakes[2];
    int32_t started = 0;
    int32_t done = 0;
    int inPlace = 0;
    int selected = -1;
    float accumulator = kStep;
    Vec3f cells[kPieces];
    SPiece pieces[kPieces];

private:
    void DeleteEffects();
    void StartBoard();
    void TakeClick(kvrgame::CMouseCursor* cursor);
};
