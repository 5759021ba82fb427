#pragma once
// Two pictures with the same fifteen items: a click on an item not yet found marks it in both pictures and
// sends a mark to the next free place of the progress rows; a click elsewhere on a picture shows a cross.
// Found items, the found count and the started flag live in the scene's saved object state.
#include <memory>

#include "Levels/BaseLevel.h"

class CFramesAnim;

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_11_MG03 : public CBaseLevel {
public:
    static constexpr int kItems = 15;
    // The right picture's items sit this far right of their left twins.
    static constexpr float kTwinOffset = 507.0f;

    struct SItem {
        kvrgame::CTriangleObject3D* triangle = nullptr;
        // 0 not found, 1 confirmed and its mark flying, 2 found
        int state = 0;
        float pulse = 0.0f;
        float timer = 0.0f;
        Vec3f position{0.0f, 0.0f, 0.0f};
    };

    explicit CLevel_11_MG03(kvrgame::CGameCore* core);
    ~CLevel_11_MG03() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    bool OnGameEvent(const wchar_t* item, const Vec3f& position) override;

    // 2: an item not yet found was hit (both selections set to it); 1: a picture was hit elsewhere or on a
    // found item; 0: neither picture. A missing triangle is never hit.
    int HitTestPictures(const Vec3f& point);
    // Exactly 14 left items found: the pair being confirmed is the last.
    int IsComplete() const;

    // ---- board (read by the tests)
    kvrgame::CTriangleObject3D* leftPicture = nullptr;
    kvrgame::CTriangleObject3D* rightPicture = nullptr;
    kvrgame::CBaseGeometryObject* arrow = nullptr;
    kvrgame::CStaticObject3D* firstMarkFrame = nullptr;
    kvrgame::CStaticObject3D* secondMarkFrame = nullptr;
    int selectedLeft = -1;
    int selectedRight = -1;
    int overPicture = 0;
    int arrowShown = 0;
    int started = 0;
    std::unique_ptr<CFramesAnim> firstMark;
    std::unique_ptr<CFramesAnim> secondMark;
    std::unique_ptr<CFramesAnim> cross;
    Vec3f progress1[kItems] = {};
    Vec3f progress2[kItems] = {};
    Vec3f leftFlying{0.0f, 0.0f, 0.0f};
    Vec3f rightFlying{0.0f, 0.0f, 0.0f};
    Vec3f flyingScale{1.0f, 1.0f, 1.0f};
    int foundCount = 0;
    SItem right[kItems];
    SItem left[kItems];
    // The win ran in this visit (or the board was complete when the visit began).
    int won = 0;

private:
    // Triangles, progress places and the arrow; a name not found leaves its member as it was.
    void FindObjects();
    void Confirm(int side);
    void Land(int index, bool rightSide);
    void Win();
    // The item of a "sel_L_NN" / "sel_R_NN" entry name: 0-based index, side 1 right, 0 left; -1 for others.
    static int SelectionIndex(const std::wstring& name, int& side);
};
