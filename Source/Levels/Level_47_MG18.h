#pragma once
// The bookshelf puzzle: two shelves of six books, three of each shelf standing in wrong places. A click pulls
// a book out, a click on a second book of the same shelf makes the two slide into each other's places. A
// shelf with all six books home lights up and ignores the mouse; both lit runs "a_b47mg18_complete". The
// Leo book (upper 4) and the Scorpio book (lower 1) are drawn at rest only once placed.
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_47_MG18 : public CBaseLevel {
public:
    static constexpr int kShelves = 2;
    static constexpr int kBooks = 6;
    static constexpr int kLeo = 4;      // upper shelf
    static constexpr int kScorpio = 1;  // lower shelf
    static constexpr float kPullOut = 1.1f;
    static constexpr float kPullRate = 1.5f;
    static constexpr float kGlowRate = 8.0f;
    static constexpr float kSlideRate = 6.0f;
    static constexpr float kHomeTolerance = 0.1f;

    struct SBook {
        kvrgame::CStaticObject3D* book = nullptr;
        kvrgame::CStaticObject3D* sign = nullptr;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        float pullOut = 1.0f;
        float glow = 0.0f;
        float slide = 0.0f;
        int32_t hovered = 0;
        Vec3f home{0.0f, 0.0f, 0.0f};
        Vec3f slideFrom{0.0f, 0.0f, 0.0f};
        Vec3f slideTo{0.0f, 0.0f, 0.0f};
        int index = -1;

        // The book object's position, else the sign's, else (0, 0, 0).
        Vec3f Position() const;
        // Moves the book object, the sign and the pick triangle.
        void MoveTo(const Vec3f& at) const;
        bool IsHome() const;
        void StartSlide(const Vec3f& to);
    };

    explicit CLevel_47_MG18(kvrgame::CGameCore* core);
    ~CLevel_47_MG18() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    // Books a and b of a shelf exchange positions at once.
    void SwapBooks(int shelf, int a, int b);
    // Before completion: choices cleared, every book slides home.
    void SendAllHome();
    // One book's frame; 0 when it took a click (the shelf's pass stops there), else 1.
    int StepBook(SBook& book, float dt, kvrgame::CMouseCursor* cursor, int& first, int& second, int lit);
    void DrawBook(const SBook& book);
    // Books of a shelf at home.
    int HomeCount(int shelf) const;

    // ---- board (one puzzle object per run: these start at the program-start values)
    SBook books[kShelves][kBooks];
    int firstChoice[kShelves] = {-1, -1};
    int secondChoice[kShelves] = {-1, -1};
    int32_t lit[kShelves] = {0, 0};
    int32_t started = 0;
    int32_t complete = 0;
    int32_t leoPlaced = 0;
    int32_t scorpioPlaced = 0;
    kvrgame::CBaseGeometryObject* board = nullptr;

private:
    void StartBoard();
};
