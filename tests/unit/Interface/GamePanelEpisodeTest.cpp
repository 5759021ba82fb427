// The game panel's buttons on a real episode over a recording level: the hint gate, the diary states and an
// episode that goes away.
#include "unit/Episode/EpisodeEnv.h"
#include "unit/Interface/PanelEnv.h"

using namespace paneltest;
using episodetest::CRecLevel;
using shelltest::Journal;

namespace {

constexpr float kHintX = 980, kHintY = 720;
constexpr float kMenuX = 980, kMenuY = 40;
constexpr float kBookX = 40, kBookY = 720;
constexpr float kBookCloseX = 40, kBookCloseY = 670;

// The real episode shows Back_A in state 1; the panel is lent to the controller, as the program holds it.
class PanelEpisode : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        g_gamePanel.reset(panel.get());
        g_logicSave.Clear();
        real = std::make_unique<CBaseEpisod>();
        real->backs = {&level};
        real->state = real->requestedState = 1;
        real->currentBack = &level;
        panel->SetEpisode(real.get());
        Journal().Clear();
    }
    void TearDown() override {
        real.reset();
        (void)g_gamePanel.release();
        g_logicSave.Clear();
        PanelTest::TearDown();
    }
    CRecLevel level{L"Back_A.xml"};
    std::unique_ptr<CBaseEpisod> real;
};

} // namespace

TEST_F(PanelEpisode, TheHintButtonAsksTheSceneOnlyWhenItCanOpenTheMenu) {
    struct {
        int state;
        int busy;
        bool asked;
    } cases[] = {{1, 0, true}, {1, 1, false}, {2, 0, false}, {8, 0, false}};
    for (const auto& c : cases) {
        real->state = real->requestedState = c.state;
        level.busyCount = c.busy;
        g_profile.hintTimer = 100.0f;
        Journal().Clear();
        ClickAt(kHintX, kHintY);
        EXPECT_EQ(Journal().Has("Back_A.xml.FireEvent(a_gp_click_hint)"), c.asked)
            << c.state << " " << c.busy;
        EXPECT_EQ(Journal().Has("Back_A.xml.UseHint"), c.asked) << c.state << " " << c.busy;
    }
    level.busyCount = 0;
}

TEST_F(PanelEpisode, TheDiaryOpensThroughTheEpisodeAndItsCloseButtonWorksInStateEight) {
    ClickAt(kBookX, kBookY);
    EXPECT_EQ(real->requestedState, 7);
    real->SwitchContent();
    EXPECT_EQ(real->GetState(), 7);
    // Only the open diary (state 8) takes the close button.
    ClickAt(kBookCloseX, kBookCloseY);
    EXPECT_EQ(panel->diaryCloses, 0);
    real->state = real->requestedState = 8;
    ClickAt(kBookCloseX, kBookCloseY);
    EXPECT_EQ(panel->diaryCloses, 1);
}

TEST_F(PanelEpisode, AnEpisodeThatGoesAwayLeavesThePanel) {
    ClickAt(kMenuX, kMenuY);
    EXPECT_EQ(real->requestedState, 6);
    real.reset();
    EXPECT_EQ(panel->GetEpisode(), nullptr);
    ClickAt(kHintX, kHintY);
    ClickAt(kMenuX, kMenuY);
    ClickAt(kBookX, kBookY);
    EXPECT_FALSE(Journal().Has("Back_A.xml.UseHint"));
}
