#pragma once
// The books puzzle: eight books on a shelf must be pushed in one order (books 5, 1, 4, 2, 3, 7, 6, 8). A push
// out of order runs "a_reset_elapsed"; "a_books_reset" puts the books back; the eighth right push runs
// "a_win_elapsed". A script event wipes a pattern in over the shelf in three seconds.
#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
}

class CLevel_11_MG04 : public CBaseLevel {
public:
    static constexpr int kBooks = 8;

    struct SBook {
        int32_t pushed = 0;
        int32_t rank = 0;
        std::wstring pushedName;   // "on_NN"
        std::wstring standingName; // "off_NN"
        kvrgame::CTriangleObject3D* triangle = nullptr;
    };

    explicit CLevel_11_MG04(kvrgame::CGameCore* core);
    ~CLevel_11_MG04() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // Count 0, every book standing, names and triangles looked up again.
    void ResetBooks();

    Vec3f cursorPoint{0.0f, 0.0f, 0.0f};
    int32_t started = 0;
    int32_t pushedCount = 0;
    int32_t ranks[kBooks] = {1, 3, 4, 2, 0, 6, 5, 7};
    int32_t wipe = 0;
    float patternHeight = 0.0f;
    float patternProgress = 0.0f;
    SBook books[kBooks];

private:
    void PushBook(SBook& book);
    // Every pushed book back to standing, the count restarted.
    void PutBooksBack();
};
