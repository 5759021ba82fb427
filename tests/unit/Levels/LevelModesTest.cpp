// The region window in the level's mode queue: opening by Run x Region, and every way it closes.
#include "unit/Levels/LevelTestUtil.h"

namespace {

using namespace backtest;
using namespace leveltest;

constexpr int kDikEscape = 0x01;

class LevelModes : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        // The level looks for Esc through this global, so it has to be the input object that
        // env.Frame feeds; TearDown clears it before the core goes.
        g_inputSystem = env.core->GetInput();
        level.owner = &episod;
        // The regions go straight into the level's map, so these tests need neither Init nor a
        // loaded scene.
        level.regions[L"R"] = &region;
        level.regions[L"S"] = &other;
        level.openerName = L"Cab";
        // With 2, a closing begun in frame 0 is expected to end the window's mode in frame 3.
        region.closingFrames = 2;
    }
    void TearDown() override {
        g_inputSystem = nullptr;
        CBackTest::TearDown();
    }
    // Esc goes down and up within one frame, so the press does not last into the next. Only the
    // region's step is updated, not the whole level, which keeps other steps out of the log.
    void Frame(bool esc) {
        if (esc) env.Frame({gltest::CEnv::Key(true, kDikEscape), gltest::CEnv::Key(false, kDikEscape)});
        else env.Frame({});
        level.UpdateActiveRegion(0.1f, nullptr);
    }
    SRegionList story;
    CSpyEpisod episod;
    CListLevel level{env.core.get()};
    CSpyRegion region{env.core.get(), L"R"};
    CSpyRegion other{env.core.get(), L"S"};
};

TEST_F(LevelModes, RunRegionOpensTheNamedRegionWithItsOptions) {
    level.RunAction(RunRegion(L"R", 0, 1, 1), 0);
    ASSERT_EQ(level.openRegion, &region);
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{4});
    // The opener's name is copied from the level when the region opens; the completion report
    // later names it, as in "region Cab".
    EXPECT_EQ(region.opener, L"Cab");
    EXPECT_EQ(region.options[0], 1); // par_i1 0
    EXPECT_EQ(region.options[1], 0); // par_i2 1: no frame
    EXPECT_EQ(region.options[2], 1); // par_i3 1: over the panel
    EXPECT_TRUE(Has(L"R Start 1"));
    EXPECT_EQ(level.inputBlockCount, 1);
    EXPECT_EQ(level.busyCount, 0);

    // A second region is refused while one is open.
    level.RunAction(RunRegion(L"S"), 0);
    EXPECT_EQ(level.openRegion, &region);
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{4});
}

TEST_F(LevelModes, RunRegionOpensNothingForAnotherSpellingOrInTheProbePhase) {
    level.RunAction(RunRegion(L"r"), 0);
    EXPECT_EQ(level.openRegion, nullptr);
    EXPECT_TRUE(level.modeQueue.empty());

    // In phase 4 the action answers 1 and just notes the name in regionToOpen. No mode is queued,
    // so nothing has to be undone.
    EXPECT_EQ(level.RunAction(RunRegion(L"S", 2, 1, 1), 4), 1);
    EXPECT_EQ(level.regionToOpen, L"S");
    EXPECT_EQ(level.openRegion, nullptr);
    EXPECT_TRUE(level.modeQueue.empty());
}

// Each way of closing: how often "close_region_R" runs, the completion report, the sounds, the input-block
// count and the frame in which the window's mode goes.
TEST_F(LevelModes, EveryWayOfClosingTheWindow) {
    struct SCase {
        const wchar_t* what;
        bool esc;
        // What the region's Update answers: 0 keeps the window open, 1 to 3 close it in different
        // ways, and 7 stands for a value the level does not know and must ignore.
        long code;
        // The region's answer to Close; 0 means it refuses because it is still opening.
        int closeAnswer;
        int runs;
        bool report;
        int fades;
        int poppedAt; // frame index, -1 still open after the frames
    };
    // Esc on an open window runs the closing list twice, the other closings once. Only the
    // completed case reports to the episode. "At once" loses its mode in frame 0, while the
    // animated ways need until frame 3.
    const SCase cases[] = {
        {L"Esc on the open window", true, 0, 1, 2, false, 1, 3},
        {L"Esc while it opens", true, 0, 0, 0, false, 0, -1},
        {L"close button", false, 1, 1, 1, false, 1, 3},
        {L"at once", false, 2, 1, 1, false, 1, 0},
        {L"completed", false, 3, 1, 1, true, 1, 3},
        {L"unknown code", false, 7, 1, 0, false, 0, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << kvrcore::WideToUtf8(c.what));
        // Two of the cases leave their window open, and a second region is refused while one is
        // open, so the next case could not start without this reset.
        level.modeQueue.clear();
        level.openRegion = nullptr;
        level.inputBlockCount = 0;
        region.closingFrames = 2;
        region.updateAnswer = c.code;
        region.closeAnswer = c.closeAnswer;
        level.RunAction(RunRegion(L"R"), 0);
        Log().clear();
        int popped = -1;
        // Six frames are enough, since the latest expected end is frame 3; popped stays -1 when
        // the window outlasts them.
        for (int frame = 0; frame < 6 && popped == -1; ++frame) {
            Frame(c.esc && frame == 0);
            if (level.modeQueue.empty()) popped = frame;
        }
        EXPECT_EQ(CountOf(L"level List close_region_R 0"), c.runs);
        EXPECT_EQ(Has(L"episode DeleteSimpleTask region Cab"), c.report);
        EXPECT_EQ(CountOf(L"R FadeAmbient"), c.fades);
        EXPECT_EQ(CountOf(L"R FadeMusic"), c.fades);
        EXPECT_EQ(popped, c.poppedAt);
        // The block taken on opening is given back with the mode, not when closing begins, so
        // input stays blocked during the closing animation.
        EXPECT_EQ(level.inputBlockCount, popped == -1 ? 1 : 0);
        if (popped != -1) {
            EXPECT_EQ(level.openRegion, nullptr);
        }
    }
}

TEST_F(LevelModes, EscWhileTheWindowOpensSkipsTheRegionsUpdate) {
    region.closeAnswer = 0;
    level.RunAction(RunRegion(L"R"), 0);
    Log().clear();
    Frame(true);
    // The log must hold the refused Close and nothing else: the frame that handles Esc does not go
    // on to the region's Update. The next frame, without the key, updates it again.
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"R Close 0"});
    Frame(false);
    EXPECT_TRUE(Has(L"R Update"));
}

TEST_F(LevelModes, AtOnceTheDarkeningGoesWithoutACloseAnimation) {
    region.updateAnswer = 2;
    level.RunAction(RunRegion(L"R"), 0);
    // Opening starts the darkening. It is asserted first so that the 0 after the frame is a real
    // change.
    ASSERT_EQ(level.overlayFadeState, 1);
    Frame(false);
    EXPECT_EQ(level.overlayFadeState, 0);
    EXPECT_FALSE(Has(L"R Close 0"));
    EXPECT_FALSE(Has(L"R UpdateClosing"));
}

TEST_F(LevelModes, ASkipCascadeReportsOnlyACompletion) {
    for (int front : {12, 4, 5}) {
        SCOPED_TRACE(front);
        level.modeQueue.clear();
        level.openRegion = nullptr;
        level.inputBlockCount = 0;
        level.RunAction(RunRegion(L"R"), 0);
        // Opening has queued mode 4; overwriting it puts the window into another stage before the
        // skip. Mode 12 alone stands for a completion to be reported, but all three must leave no
        // mode, no open region and no input block.
        level.modeQueue.front() = front;
        Log().clear();
        level.FinishAll();
        EXPECT_EQ(Has(L"episode DeleteSimpleTask region Cab"), front == 12);
        EXPECT_TRUE(level.modeQueue.empty());
        EXPECT_EQ(level.openRegion, nullptr);
        EXPECT_EQ(level.inputBlockCount, 0);
    }
}

TEST_F(LevelModes, StopAllSoundsClosesTheRegionAndTheNextFrameEndsTheMode) {
    level.RunAction(RunRegion(L"R"), 0);
    Log().clear();
    level.StopAllSounds();
    EXPECT_TRUE(Has(L"R Close 0"));
    // The region pointer goes at once but mode 4 stays queued. The next UpdateActiveRegion meets
    // the mode without a region, removes it and gives back the input block, without running the
    // closing list.
    EXPECT_EQ(level.openRegion, nullptr);
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{4});
    Frame(false);
    EXPECT_TRUE(level.modeQueue.empty());
    EXPECT_EQ(CountOf(L"level List close_region_R 0"), 0);
    EXPECT_EQ(level.inputBlockCount, 0);
}

} // namespace
