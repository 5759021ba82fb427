#pragma once
// The casket puzzle: seven chips lie on a table and each of the seven segments of a casket lid wants one.
// A chip in its own segment plays the segment's glints; the seventh right chip runs "runMG12Effects": the
// segments light one after another, the lid opens and "winMG12" follows six seconds later. The puzzle
// starts when the needed item is used; a solved casket stays open on later visits.
#include <cstdint>

#include "Levels/BaseLevel.h"

class CMaxAnim;
namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_2_2_MG12 : public CBaseLevel {
public:
    static constexpr int kChips = 7;
    static constexpr int kMedallionGlints = 12;
    static constexpr float kPlaneY = 300.0f;
    // The segment filled last, by segment, gives the first lighting step; the steps run in this order.
    static constexpr int kStartIndex[kChips] = {0, 5, 1, 6, 2, 3, 4};
    static constexpr int kLightOrder[kChips] = {0, 2, 4, 5, 6, 1, 3};

    struct SSegment {
        int chip = -1;
        // The segment recorded for the chip of this number.
        int segmentOfChip = -1;
        kvrgame::CStaticObject3D* centreClosed = nullptr;
        kvrgame::CStaticObject3D* pieceClosed = nullptr;
        kvrgame::CStaticObject3D* centreOpen = nullptr;
        kvrgame::CStaticObject3D* pieceOpen = nullptr;
        kvrgame::CStaticObject3D* tabloOpen = nullptr;
        kvrgame::CBaseGeometryObject* tableChip = nullptr;
        CMaxAnim* glint[3] = {};
        // The model of chip j shown in this segment ([own number]: the segment's own chip).
        kvrgame::CStaticObject3D* chipModel[kChips] = {};
        kvrgame::CTriangleObject3D* segmentTriangle = nullptr;
        kvrgame::CTriangleObject3D* tableTriangle = nullptr;
        Vec3f chipPosition{0.0f, 0.0f, 0.0f};
    };

    explicit CLevel_2_2_MG12(kvrgame::CGameCore* core);
    ~CLevel_2_2_MG12() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void ResetBoard();
    // The object that follows the cursor while chip h is carried.
    kvrgame::CStaticObject3D* Carried(int chip) const;

    // ---- board
    SSegment seg[kChips];
    CMaxAnim* effect[2] = {};
    kvrgame::CStaticObject3D* kusok1 = nullptr;
    kvrgame::CBaseGeometryObject* kusok2 = nullptr;
    kvrgame::CStaticObject3D* medallion[kMedallionGlints] = {};
    kvrgame::CBaseGeometryObject* statuette = nullptr;
    kvrgame::CTriangleObject3D* returnTriangle = nullptr;
    uint8_t active = 0;
    int held = -1;
    int inserting = -1;
    float insertProgress = 0.0f;
    int falling = -1;
    float fallProgress = 1.0f;
    Vec3f fallStart{0.0f, 0.0f, 0.0f};
    Vec3f fallTarget{0.0f, 0.0f, 0.0f};
    int32_t rightCount = 0;
    uint8_t solved = 0;
    float finalTimer = 0.0f;
    int32_t startIndex = 10;
    int32_t lastLit = 0;
    uint8_t effectStarted[2] = {0, 0};
    float sweep = -1.0f;

private:
    void FindObjects();
    void RunEffects();
    void PlayGlints(int segment);
    void StopGlints(int segment);
    // The press's hits, the glints' step and the hand's move.
    void StepBoard(const Vec3f& p, float dt, kvrgame::CMouseCursor* cursor);
    void Insert(int segment);
    void DropHeld();
    void DrawSegment(int k, float a);
    void DrawOpening(int k);
    void DrawFall();
};
