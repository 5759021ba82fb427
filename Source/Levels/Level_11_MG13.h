#pragma once
// The sliding stones puzzle: eleven stone tiles in a grid of three columns and four rows with one gap. A
// click on a tile in the gap's row or column slides every tile between them one cell towards the gap. The
// three marked stones must reach row 0 in their order; each arrival starts its particle effect and slides its
// bolt, and "a_end_mg13" runs one second after all three are in place.
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace Sparkwork {
class CParticleEffect;
}

class CLevel_11_MG13 : public CBaseLevel {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kTiles = 11;
    static constexpr int kMarked = 3;
    static constexpr int kFirstMarked = 8;
    static constexpr float kSlideTime = 0.1f;
    static constexpr float kWinDelay = 1.0f;
    static constexpr float kBoltTravel = 87.0f;
    // The start grid by cell (column * 4 + row); -1 is the gap.
    static constexpr int kStartGrid[kCells] = {0, 3, 5, 9, 1, 4, 6, -1, 2, 8, 7, 10};

    explicit CLevel_11_MG13(kvrgame::CGameCore* core);
    ~CLevel_11_MG13() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    long Release(int flags) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    static int Cell(int column, int row) { return column * kRows + row; }
    void ResetStones();
    // The cell under a scene point as (column, row), truncated towards zero; false without the grid's
    // geometry or outside the grid.
    bool CellAt(float x, float z, int& column, int& row) const;
    // Sets up the slide that a click on the cell starts; false when the cell cannot slide.
    bool StartSlide(int column, int row);

    // ---- board
    int grid[kCells] = {};
    kvrgame::CBaseGeometryObject* stone[kTiles] = {};
    kvrgame::CBaseGeometryObject* cell[kTiles] = {};
    kvrgame::CBaseGeometryObject* bolt[kMarked] = {};
    float boltZ[kMarked] = {};
    kvrgame::CBaseGeometryObject* furniture = nullptr;
    Sparkwork::CParticleEffect* effect[kMarked] = {}; // owned
    uint8_t effectRunning[kMarked] = {};
    float originX = 0.0f, originZ = 0.0f;
    float cellWidth = 0.0f, cellHeight = 0.0f;
    // Set when the cell objects give the grid its geometry; clicks are ignored without it.
    uint8_t hasGeometry = 0;
    float slide = 2.0f;
    int slideStart = -1, slideEnd = -1;
    int stepColumn = 0, stepRow = 0;
    float joined[kMarked] = {};
    uint8_t solved = 0;
    float winTimer = 0.0f;

private:
    void DeleteEffects();
    void FinishSlide();
    void SetUp();
};
