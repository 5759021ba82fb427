// The console's "mini MG_Sample" in the running program on a fixed 1/30 s frame clock: from a scene of the first
// episode it jumps to the story's mini-game step, whose frame's close button moves the story on.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "MiniGame/BaseMiniGame.h"
#include "ScriptedRun.h"

namespace {

// The frame's close button (its form: X 944 W 64, Y 16 H 40).
constexpr int kCloseX = 976, kCloseY = 36;

class MiniGameSampleRun : public runtest::CScriptedRun {
protected:
    bool InFrameStep() const { return logic && logic->mode == LOGIC_MODE_MINIGAME && logic->miniGame != nullptr; }
};

TEST_F(MiniGameSampleRun, TheConsoleJumpsToTheStepAndItsCloseMovesOn) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    script.Until("the first scene", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 3000);
    Type(L"mini MG_Sample");
    std::wstring name;
    script.Until("the mini-game step", [this] { return InFrameStep(); }, 600);
    script.Do("its frame", [&] { name = logic->miniGame->GetName(); });
    // The frame fades in and settles with its rules hint; then the close button.
    script.Wait(60);
    PressAt("the close button", kCloseX, kCloseY);
    script.Until("the step over", [this] { return logic->mode != LOGIC_MODE_MINIGAME; }, 300);
    Run();

    EXPECT_EQ(name, L"MG_Sample");
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

} // namespace
