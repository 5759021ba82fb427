// The open window's answer when a mode stands in front of it: the tutorial bubble that points at the close
// button ends with the click on that button, and a modal mini-game frame of the region takes the region's
// and the level's whole frame until Esc closes the window.
#include <functional>

#include "Interface/HintMenuHolder.h"
#include "KVRCore/InputSystem.h"
#include "Game.h"
#include "unit/Levels/BackModeUtil.h"
#include "unit/Regions/RegionEnv.h"

namespace regiontest {
namespace {

constexpr int kDikEscape = 0x01;
// The open frame stands 50 units up: the close button's centre is window point (780, 110).
constexpr int kCrossX = 780, kCrossY = 110;

const char* kHints = R"(<HintMenu>
  <MessageBox/>
  <Text Name="HintKrestik" Value="Close the window here"/>
  <Text Name="HintPlakat" Value="Take the poster"/>
</HintMenu>)";

class RegionFrontModes : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        g_inputSystem = env.core->GetInput();
        // Not done: the window never answers its completion here.
        g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1);
    }
    void TearDown() override {
        g_hintMenus[1].reset();
        g_inputSystem = nullptr;
        RegionTest::TearDown();
    }
    // The second hint box with the table above.
    CHintMenu* InstallHints() {
        files.Add(L"Data\\Interface\\HintMenu.xml", kHints);
        auto holder = std::make_unique<CHintMenuHolder>(env.core.get());
        EXPECT_EQ(holder->LoadFromFile(L"Data\\Interface\\HintMenu.xml"), 1);
        g_hintMenus[1] = std::move(holder);
        return GetHintMenu(1);
    }
    // A click on the close button, seen by the region's update of the next frame; its answer.
    long ClickCross() {
        env.Frame({gltest::CEnv::Motion(kCrossX, kCrossY), gltest::CEnv::Button(true, kCrossX, kCrossY)});
        env.cursor->UpdatePosition();
        region.Update(0.02f, env.cursor.get());
        env.Frame({gltest::CEnv::Button(false, kCrossX, kCrossY)});
        const long answer = region.Update(0.02f, env.cursor.get());
        env.Frame({});
        return answer;
    }
};

TEST_F(RegionFrontModes, TheCloseButtonEndsOnlyTheBubbleThatPointsAtIt) {
    struct SCase {
        const char* name;
        const wchar_t* hint; // shown in the second box
        int frontMode;
        long answer;
    } const cases[] = {
        {"the bubble at the button, hint mode in front", L"HintKrestik", 13, 1},
        {"another bubble", L"HintPlakat", 13, 0},
        {"the bubble, but another mode in front", L"HintKrestik", 3, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHintMenu* box = InstallHints();
        ASSERT_NE(box, nullptr);
        // The window's start closes what the box shows: the bubble comes once the window is open.
        ASSERT_NO_FATAL_FAILURE(OpenFrom(400, 400));
        ASSERT_EQ(region.hintBox, box);
        ASSERT_EQ(box->SelectHint(c.hint), 1);
        ASSERT_EQ(box->ShowHint(Vec3f(0.0f, 0.0f, 0.0f), 1, 0, 0, 0.0f, 0.0f, 0, 0), 1);
        region.modeQueue = {c.frontMode};
        EXPECT_EQ(ClickCross(), c.answer);
        if (c.answer == 1) {
            EXPECT_TRUE(box->GetQueue().empty()) << "the bubble ends with the window";
        }
        region.modeQueue.clear();
        region.Close(0.0f);
        while (region.UpdateClosing(0.1f, env.cursor.get())) {
        }
    }
}

TEST_F(RegionFrontModes, AModalFrameInTheRegionTakesTheWholeFrameUntilEsc) {
    level.regions[L"R1.xml"] = &region;
    ASSERT_NO_FATAL_FAILURE(OpenFrom(400, 400));
    level.openRegion = &region;
    level.modeQueue = {4};
    backtest::CRecFrame frame(env.core.get(), L"MG_R", true);
    region.miniGame = &frame;
    region.modeQueue = {1};
    ASSERT_TRUE(region.IsSubSceneActive());

    // The frame alone runs: the close button does nothing, the level's window machine only hands the
    // frame on, and no delayed action of the level or the region comes due.
    SActionInfo later;
    later.time = 0.01f;
    level.delayQueue.push_back(later);
    region.delayQueue.push_back(later);
    env.Frame({gltest::CEnv::Motion(kCrossX, kCrossY), gltest::CEnv::Button(true, kCrossX, kCrossY)});
    env.cursor->UpdatePosition();
    level.Update(0.1f, env.cursor.get());
    env.Frame({gltest::CEnv::Button(false, kCrossX, kCrossY)});
    level.Update(0.1f, env.cursor.get());
    EXPECT_EQ(frame.updates, 2);
    EXPECT_EQ(level.openRegion, &region);
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{4});
    EXPECT_EQ(region.windowState, CBaseRegion::kOpen);
    EXPECT_EQ(level.delayQueue.size(), 1u);
    EXPECT_EQ(region.delayQueue.size(), 1u);

    // A frame that is not modal is no sub-scene of the region.
    frame.modal = false;
    EXPECT_FALSE(region.IsSubSceneActive());
    frame.modal = true;

    // Esc is read by the level before the region: the window closes, the frame is not run in that frame.
    env.Frame({gltest::CEnv::Key(true, kDikEscape), gltest::CEnv::Key(false, kDikEscape)});
    level.Update(0.1f, env.cursor.get());
    EXPECT_EQ(frame.updates, 2);
    EXPECT_EQ(region.windowState, CBaseRegion::kClosing);
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{5});
    env.Frame({});
}

} // namespace
} // namespace regiontest
