// The safe's drawing on the recording renderer: each digit wheel is drawn with the texture matrix that scrolls
// its strip to the digit, and the drawing after it has the matrix and its flags back off; the handle frame
// and the turning ring follow the state.
#include <cmath>
#include <numbers>

#include "KVRCore/Text.h"
#include "Levels/Level_8_MG14.h"
#include "unit/Puzzles/PuzzleTestUtil.h"

using namespace puzzletest;

namespace {

using Safe = CLevel_8_MG14;

class SafeDialsDraw : public CPuzzleTest {
protected:
    std::vector<std::string> SoundNames() const override { return {"Prokruchivaem_disk"}; }
    void SetUp() override {
        CPuzzleTest::SetUp();
        // Only the wheels, one piece of furniture and one handle frame have models: the draws are easy to
        // tell apart by their order.
        Build(puzzle, L"Back_8_MG14",
              {{L"shkala_2", L"", 0, 300}, {L"cufru_1", L"", -100, -100}, {L"cufru_2", L"", 0, -100},
               {L"cufru_3", L"", 100, -100}, {L"S_mebel_1", L"", 300, 0}, {L"A_rychka_6", L"", 0, -300},
               {L"A_rychka_1", L"", 0, -330}});
        puzzle.OnActionEvent(L"a_back_start", 0);
    }
    void Draw() { puzzle.RenderObjectCustom(puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"shkala_2"))]); }
    TRecPuzzle<Safe> puzzle{env.core.get()};
};

TEST_F(SafeDialsDraw, WheelsScrollTheirStripByTheTextureMatrixAndPutItBack) {
    const int digits[3] = {0, 1, 6};
    for (int d = 0; d < 3; ++d) puzzle.digits[d] = digits[d];
    TakeDraws();
    Draw();
    const auto draws = TakeDraws();
    // Three wheels, the furniture, the closed handle (frame 6).
    ASSERT_EQ(draws.size(), 5u);
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const kvrcore::SDrawStage& stage = draws[static_cast<size_t>(d)].call.stage[0];
        EXPECT_TRUE(stage.transform);
        const float a = static_cast<float>((10 - digits[d]) % 10);
        for (int k = 0; k < 16; ++k) {
            const float expected = k == 9 ? -a * 0.955102f / 10.0f : (k % 5 == 0 ? 1.0f : 0.0f);
            EXPECT_NEAR(stage.matrix.m[k], expected, 1e-6f) << "element " << k;
        }
    }
    EXPECT_FALSE(draws[3].call.stage[0].transform) << "the furniture is drawn without the scroll";
    EXPECT_FALSE(draws[4].call.stage[0].transform);
    const kvrmath::Mat4<float> after = env.core->GetRender()->GetTransform(kvrcore::TS_TEXTURE0);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(after.m[k], k % 5 == 0 ? 1.0f : 0.0f);
}

TEST_F(SafeDialsDraw, TheHandleFrameFollowsTheOpening) {
    struct SCase {
        int state;
        float openTimer;
        uint8_t opened;
        int frame;
    };
    const SCase cases[] = {
        {Safe::kDialing, 0.0f, 0, 5},  {Safe::kOpening, 0.0f, 0, 5}, {Safe::kOpening, 0.5f, 0, 2},
        {Safe::kOpening, 0.99f, 0, 0}, {Safe::kOpening, 1.0f, 1, 0}, {Safe::kFinished, 0.0f, 0, 5},
        // Past the end without the flag: outside 0 to 5, drawn as frame 6.
        {Safe::kOpening, 1.2f, 0, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.openTimer);
        puzzle.state = c.state;
        puzzle.openTimer = c.openTimer;
        puzzle.opened = c.opened;
        EXPECT_EQ(puzzle.HandleFrame(), c.frame);
    }
}

} // namespace
