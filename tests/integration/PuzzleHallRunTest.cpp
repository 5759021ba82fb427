// The puzzle hall in the sample story, in the running program on a fixed 1/30 s clock: the console enters the
// hall once; from then on only clicks move the story. Each tile of the way board opens its puzzle, the panel's
// skip button after its recharge finishes it, and the story comes back to the hall; the doorway leads back to
// the first scene.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "PuzzleRun.h"

namespace {

struct STile {
    const char* name;
    const wchar_t* scene;
    float x, y;  // the tile's centre in the window
};

// Two rows of five tiles on the board (the scene's models place them 88 pixels apart, 100 between rows).
constexpr STile kTopRow[] = {
    {"sliding stones", L"Back_11_MG13.xml", 342.0f, 302.0f}, {"orrery", L"Back_2_MG01.xml", 430.0f, 302.0f},
    {"rings", L"Back_33_MG09.xml", 518.0f, 302.0f},          {"light rays", L"Back_34_MG10.xml", 606.0f, 302.0f},
    {"safe", L"Back_8_MG14.xml", 694.0f, 302.0f},
};
constexpr STile kBottomRow[] = {
    {"coin faces", L"Back_46_MG15.xml", 342.0f, 402.0f}, {"jigsaw", L"Back_43_MG16.xml", 430.0f, 402.0f},
    {"wiring", L"Back_45_MG17.xml", 518.0f, 402.0f},     {"bookshelf", L"Back_47_MG18.xml", 606.0f, 402.0f},
};
constexpr STile kFigurines{"figurines", L"Back_13_MG05.xml", 694.0f, 402.0f};
constexpr float kDoorwayX = 140.0f, kDoorwayY = 380.0f;

class PuzzleHallRun : public runtest::CPuzzleRun {
protected:
    bool InScene(const wchar_t* file, int frames = 300) {
        return RunUntil([file] { return SceneName() == file; }, frames);
    }
    void EnterHall() {
        Type("back_s2");
        ASSERT_TRUE(InScene(L"Back_S2.xml")) << "the console enters the hall";
        Frames(0.3f);
    }
    // A tile's click opens its puzzle; the skip after the recharge finishes it and the story comes back.
    void PlayThrough(const STile& tile) {
        SCOPED_TRACE(tile.name);
        Click(tile.x, tile.y);
        ASSERT_TRUE(InScene(tile.scene)) << "the tile opens its puzzle";
        SkipAfterRecharge();
        EXPECT_GE(restarts, 1) << "the skip button took the click";
        // The rings' win list comes 7 s after its win sequence starts.
        ASSERT_TRUE(InScene(L"Back_S2.xml", 400)) << "the skip finishes the puzzle and the story comes back";
        Frames(0.3f);
    }
    void PlayRow(const STile* row, size_t count) {
        kvrcore::CDebugCapture log;
        ASSERT_NO_FATAL_FAILURE(EnterHall());
        for (size_t i = 0; i < count; ++i) ASSERT_NO_FATAL_FAILURE(PlayThrough(row[i]));
        for (const auto& r : log.Records())
            EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    }
};

TEST_F(PuzzleHallRun, TheTopRowOpensEachPuzzleAndItsSkipLeadsBackToTheHall) {
    PlayRow(kTopRow, std::size(kTopRow));
}

TEST_F(PuzzleHallRun, TheBottomRowOpensEachPuzzleAndItsSkipLeadsBackToTheHall) {
    PlayRow(kBottomRow, std::size(kBottomRow));
}

// The figurines keep their own way back; the hall's tile opens them, and the doorway leads to the first scene.
TEST_F(PuzzleHallRun, TheFigurinesTileOpensThemAndTheDoorwayLeadsToTheFirstScene) {
    ASSERT_NO_FATAL_FAILURE(EnterHall());
    // A picture of the hall next to the test's output, for a look at the board.
    EXPECT_EQ(app->GetCore()->GetRender()->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/puzzle_hall.png"), 0);
    Click(kFigurines.x, kFigurines.y);
    ASSERT_TRUE(InScene(kFigurines.scene)) << "the tile opens the figurines";
    ASSERT_NO_FATAL_FAILURE(EnterHall());
    Click(kDoorwayX, kDoorwayY);
    EXPECT_TRUE(InScene(L"Back_S1.xml")) << "the doorway leads back";
}

} // namespace
