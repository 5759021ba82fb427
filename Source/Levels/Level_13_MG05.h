#pragma once
// Six figurines on six stands: the player brings them from the inventory (the scene script reports which
// stand an item was used on) and swaps them between stands. Stands 0-4 holding figurines 1-5 win. Each
// stand's figurine number is the saved integer of its home figurine's standing object.
#include <string>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_13_MG05 : public CBaseLevel {
public:
    static constexpr int kFigurines = 6;

    struct SFigurine {
        std::wstring standing;
        std::wstring cursorObject;
        Vec3f position{0.0f, 0.0f, 0.0f};
    };
    struct SStand {
        Vec3f position{0.0f, 0.0f, 0.0f};
        kvrgame::CTriangleObject3D* triangle = nullptr;
        int figurine = 0;
    };

    explicit CLevel_13_MG05(kvrgame::CGameCore* core);
    ~CLevel_13_MG05() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    long UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor) override;
    bool OnGameEvent(const wchar_t* item, const Vec3f& position) override;
    bool OnNamedEvent(const wchar_t* item) override;

    void RemoveInventoryFigurine(int figurine);
    // Stands 0-4 hold figurines 1-5: inactive, "a_end_anim", 1.
    int CheckFigurines();
    // Stands 0-4 hold figurines 1-5.
    bool IsSolved() const;

    // ---- board (read by the tests)
    kvrgame::CBaseGeometryObject* heldCursorObject = nullptr;
    // The figurine carried from a stand, or the inventory figurine that the panel holds; 0 none.
    int heldFigurine = 0;
    int active = 0;
    // The stand the carried figurine came from; -1 none.
    int originStand = -1;
    int positionsTaken = 0;
    // Set by the start event: the press of that frame is not the player's first move.
    int startPressGone = 0;
    SFigurine figurines[kFigurines];
    SStand stands[kFigurines];

private:
    void TakePositions();
    void FindTriangles();
    void PlaceFromInventory(int stand);
    void TakeFromStand(int stand);
    void PutDown(int stand);
    void PlaceStandingObjects();
    bool IsCarriedFromStand() const { return heldFigurine > 0 && heldCursorObject && originStand >= 0; }
};
