// The game panel: loading, modes, the buttons and what they ask of the episode, recharge, the book.
#include "unit/Interface/PanelEnv.h"

using namespace paneltest;

namespace {

// A notice window that counts how often it is shown.
class CCountingMenu : public CShellMenu {
public:
    // The overrides that load, update and draw do nothing but report success, so the notice needs
    // no form file or graphics.
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    // Stays 0 even after Show, so the count is the only sign that the notice was opened.
    int GetVisible() override { return 0; }
    void Show(int) override { ++shown; }
    long ReInit() override { return 0; }
    int shown = 0;
};

// Layout centres of the form's buttons (see PanelForm).
constexpr float kHintX = 980, kHintY = 720;
constexpr float kMenuX = 980, kMenuY = 40;
constexpr float kGuideX = 980, kGuideY = 100;
constexpr float kSkipX = 980, kSkipY = 660;
constexpr float kBookX = 40, kBookY = 720;
constexpr float kBookCloseX = 40, kBookCloseY = 670;

} // namespace

TEST_F(PanelTest, LoadsSlotsClonesAndTheHintButtonByItsSecondName) {
    EXPECT_FLOAT_EQ(panel->GetSlotSpacing(), kSpacing);
    ASSERT_NE(panel->GetAlphaEkran(), nullptr);
    // The further quads must be separate objects with meshes of their own, not the first quad
    // handed out again.
    for (auto* quad : {panel->GetAlphaEkran2(), panel->GetAlphaEkran3(), panel->GetAlphaEkran4()}) {
        ASSERT_NE(quad, nullptr);
        EXPECT_NE(quad, panel->GetAlphaEkran());
        EXPECT_FALSE(quad->GetMesh().Empty());
    }
    EXPECT_NE(panel->GetDirka(), nullptr);
    EXPECT_NE(panel->GetPredmetMenu(), nullptr);
    for (auto* ps : {panel->GetLevelParticles(), panel->GetLevelParticles2(), panel->GetRegionParticles(),
                     panel->GetRegionParticles2()})
        EXPECT_NE(ps, nullptr);

    // A form that names its hint button "BHint" has none.
    AddPanelFiles(PanelForm(Button("BHint", 600, 700)).replace(PanelForm().find("BHintKE"), 7, "BXXXXXX"));
    CTestPanel other(env.core.get());
    ASSERT_EQ(other.Load(L"Data\\Interface\\GamePanel.xml", 9), 0);
    other.SetEpisode(&episode);
    // Well past the recharge period, so a hint button would be ready; the absence of calls then
    // shows that there is none.
    g_profile.hintTimer = 100.0f;
    // Tries the place of the misnamed button at 600 and the usual place of the hint button.
    for (float x : {620.0f, kHintX}) {
        PointLayout(x, 720);
        Press(0);
        // A click needs an update that sees the press and another that sees the release.
        other.Update(0.0f, Cursor());
        Release(0);
        other.Update(0.0f, Cursor());
    }
    EXPECT_TRUE(episode.calls.empty());
}

TEST_F(PanelTest, MissingPlacementFailsTheItemWindowAndThePanel) {
    kvrcore::CDebugCapture log;
    ASSERT_TRUE(AddPanelFiles(PanelForm(), false));
    CTestPanel broken(env.core.get());
    // The two loaders report failure differently: Load returns a negative value, LoadFromFile
    // returns 0.
    EXPECT_LT(broken.Load(L"Data\\Interface\\GamePanel.xml", 9), 0);
    EXPECT_EQ(broken.LoadFromFile(L"Data\\Interface\\GamePanel.xml"), 0);
    EXPECT_TRUE(log.Has(L"Load transform for panel object"));
    EXPECT_TRUE(log.Has(L"Load predmet menu."));

    // The second capture keeps this check apart from the messages of the panel that failed above.
    kvrcore::CDebugCapture log2;
    CTestPanel noForm(env.core.get());
    EXPECT_LT(noForm.Load(L"Data\\Interface\\Absent.xml", 9), 0);
    EXPECT_TRUE(log2.Has(L"Init form game panel"));
    // A panel whose form did not load answers -2 and does not touch the item window, even with no
    // cursor passed.
    EXPECT_EQ(noForm.UpdatePredmetMenu(0.1f, nullptr), -2);
}

TEST_F(PanelTest, MissingModelsAndChildrenAreSkipped) {
    kvrcore::CDebugCapture log;
    // Replaces the panel's model by one holding just Rect_01, so the lookups of Alpha_ekran and
    // Dirka find nothing.
    ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\BK_game_panel.kvrm", {Square(L"Rect_01", 0, 0)}));
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Interface\\GamePanel.xml",
                                                   std::string("<Form><GUI/></Form>"));
    CTestPanel bare(env.core.get());
    // Missing parts are logged but do not fail the load.
    ASSERT_EQ(bare.Load(L"Data\\Interface\\GamePanel.xml", 9), 0);
    EXPECT_TRUE(log.Has(L"Load game panel Alpha_ekran"));
    EXPECT_TRUE(log.Has(L"Load game panel Dirka"));
    EXPECT_EQ(bare.GetAlphaEkran2(), nullptr);
    bare.SetEpisode(&episode);
    // Runs each mode with its parts missing. The loop has no expectations of its own; getting
    // through updating and drawing is the check.
    for (const wchar_t* mode : {L"push", L"hog", L"minigame"}) {
        bare.SetPanelMode(mode, L"MG");
        AddItems(0);
        bare.AddSimpleObject(L"Item01", L"p_menu", 0, 0);
        Press(0);
        bare.Update(0.1f, Cursor());
        Release(1);
        bare.Update(0.1f, Cursor());
        bare.Render();
        bare.RenderCursorItem();
    }
}

TEST_F(PanelTest, ModesFollowTheExactKindWords) {
    struct {
        const wchar_t* kind;
        int mode;
    } cases[] = {{L"hog", 1}, {L"HOG", 1}, {L"minigame", 2}, {L"", 2}, {L"push", 0}, {L"Push", 0}, {L"x", 0}};
    for (const auto& c : cases) {
        // Every call runs the recharge step: a ready button shows at once.
        g_profile.hintTimer = g_profile.hogHintTimer = g_profile.skipTimer = 1000.0f;
        panel->SetPanelMode(c.kind, L"");
        EXPECT_EQ(panel->GetPanelMode(), c.mode) << kvrcore::WideToUtf8(c.kind);
        // Only the timer of the mode just set is brought to its held value, so the test picks that
        // one.
        const float timer = c.mode == 0   ? g_profile.hintTimer
                            : c.mode == 1 ? g_profile.hogHintTimer
                                          : g_profile.skipTimer;
        // A ready timer is held at one second past its period, here 60 + 1, instead of growing
        // without end.
        EXPECT_FLOAT_EQ(timer, 61.0f);
    }
}

TEST_F(PanelTest, PeriodsByDifficultyAndDeveloperKeys) {
    struct {
        int difficulty, cheat;
        float hint, hog, skip;
    } cases[] = {{0, 0, 60, 60, 60}, {1, 0, 60, 30, 120}, {2, 0, 120, 60, 120},
                 {7, 0, 60, 60, 60}, {1, 1, 3, 3, 3},     {2, 1, 3, 3, 3}};
    // Difficulty 7 is not a known level and gets the values of level 0. The developer switch
    // overrides the difficulty and makes all three periods 3 seconds.
    for (const auto& c : cases) {
        g_profile.difficulty = c.difficulty;
        g_config.cheatOn = c.cheat;
        panel->SetRechargePeriods();
        EXPECT_FLOAT_EQ(panel->GetRechargePeriod(0), c.hint);
        EXPECT_FLOAT_EQ(panel->GetRechargePeriod(1), c.hog);
        EXPECT_FLOAT_EQ(panel->GetRechargePeriod(2), c.skip);
    }
    // The configuration is global; left on, the 3-second periods would reach later tests.
    g_config.cheatOn = 0;
}

TEST_F(PanelTest, RechargeShrinksTheOverlayAndHoldsAReadyButton) {
    g_profile.difficulty = 1;
    panel->RestoreInventory();
    struct {
        const wchar_t* kind;
        // Difficulty 1 has periods of 60, 30 and 120 seconds. In push mode 59 + 1.5 = 60.5 passes
        // 60 and is held at 61; in hog mode 29.5 + 1 passes 30 and is held at 31. A skip timer
        // already at 121 stays there.
        float before, dt, after;
        bool ready;
    } cases[] = {{L"push", 0.0f, 30.0f, 30.0f, false},     {L"push", 59.0f, 1.5f, 61.0f, true},
                 {L"hog", 0.0f, 15.0f, 15.0f, false},      {L"hog", 29.5f, 1.0f, 31.0f, true},
                 {L"minigame", 0.0f, 60.0f, 60.0f, false}, {L"minigame", 121.0f, 0.0f, 121.0f, true}};
    for (const auto& c : cases) {
        panel->SetPanelMode(c.kind, L"");
        const int m = panel->GetPanelMode();
        // A reference to the profile's own timer, so setting it changes what the panel reads.
        float& timer = m == 0 ? g_profile.hintTimer : m == 1 ? g_profile.hogHintTimer : g_profile.skipTimer;
        timer = c.before;
        panel->SetPanelMode(c.kind, L""); // one step with dt 0
        panel->Update(c.dt, nullptr);
        EXPECT_FLOAT_EQ(timer, c.after) << kvrcore::WideToUtf8(c.kind) << " " << c.before;
    }
    // A damaged timer counts as ready.
    panel->SetPanelMode(L"push", L"");
    // Not-a-number plus any time step stays not-a-number and compares false with the period, so
    // without special handling the button could never become ready.
    g_profile.hintTimer = std::numeric_limits<float>::quiet_NaN();
    panel->Update(0.1f, nullptr);
    EXPECT_FLOAT_EQ(g_profile.hintTimer, 61.0f);
    // A used button starts over at full size and can be made ready at once.
    g_profile.hintTimer = 0.0f;
    // Skips the wait: the timer goes from 0 straight to the held 61.
    panel->RechargeHint();
    EXPECT_FLOAT_EQ(g_profile.hintTimer, 61.0f);
}

TEST_F(PanelTest, HintAnswersRestartTheTimerOfTheMode) {
    struct {
        const wchar_t* kind;
        // Answer 1 means the hint was used and restarts the timer of the current mode. Answer 0
        // changes nothing. Answer -1 sets the push timer to 58, two seconds short of ready, in hog
        // mode as well, where the hog timer stays at 61.
        int answer;
        float hint, hog;
    } cases[] = {{L"push", 1, 0.0f, 100.0f}, {L"hog", 1, 100.0f, 0.0f},   {L"push", -1, 58.0f, 100.0f},
                 {L"hog", -1, 58.0f, 61.0f}, {L"push", 0, 61.0f, 100.0f}, {L"hog", 0, 100.0f, 61.0f}};
    for (const auto& c : cases) {
        // The button of the mode is ready (its timer held at 61), the other timer stays at 100.
        g_profile.hintTimer = g_profile.hogHintTimer = 100.0f;
        // Setting the mode after the timers runs one recharge step, which brings the mode's timer
        // from 100 to 61.
        panel->SetPanelMode(c.kind, L"");
        episode.hintAnswer = c.answer;
        episode.calls.clear();
        ClickAt(kHintX, kHintY);
        // The scene's click event comes before the question for a hint.
        EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"ClickHint", L"UseHint"}));
        EXPECT_FLOAT_EQ(g_profile.hintTimer, c.hint) << c.answer;
        EXPECT_FLOAT_EQ(g_profile.hogHintTimer, c.hog) << c.answer;
    }
}

TEST_F(PanelTest, HintButtonGate) {
    struct {
        // The names of the two hint boxes. A box blocks the button unless one of them is the
        // tutorial for the hint button itself, with a name starting with HintHint; the click then
        // also fires a_end_ plus that name. The second box can let the click through even if the
        // first is another hint.
        std::wstring box0, box1;
        bool canOpen;
        float diary;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"", L"", true, 0.0f, {L"ClickHint", L"UseHint"}},
        {L"", L"", false, 0.0f, {}}, // a scene mode runs
        {L"", L"", true, 0.5f, {}},  // the diary is open
        {L"HintInfo", L"", true, 0.0f, {}},
        {L"HintHint", L"", true, 0.0f, {L"ClickHint", L"UseHint", L"FireEvent a_end_HintHint 0 -1"}},
        {L"HintInfo",
         L"HintHintPush",
         true,
         0.0f,
         {L"ClickHint", L"UseHint", L"FireEvent a_end_HintHintPush 0 -1"}},
        {L"HintInfo", L"HintOther", true, 0.0f, {}},
    };
    for (const auto& c : cases) {
        // The timer is made ready for each row, so only the boxes, the scene and the diary can
        // hold the button back.
        g_profile.hintTimer = 100.0f;
        episode.hintAnswer = 0;
        episode.canOpenMenu = c.canOpen;
        panel->box[0] = c.box0;
        panel->box[1] = c.box1;
        panel->diaryOpening = c.diary;
        episode.calls.clear();
        ClickAt(kHintX, kHintY);
        EXPECT_EQ(episode.calls, c.calls) << kvrcore::WideToUtf8(c.box0 + L"/" + c.box1);
    }
}

TEST_F(PanelTest, MenuGuideAndSkipButtons) {
    ClickAt(kMenuX, kMenuY);
    ClickAt(kGuideX, kGuideY);
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"RequestMenu", L"RequestGuide"}));

    // No scene-mode gate, only the hint boxes.
    episode.canOpenMenu = false;
    // HintHint lets the hint button through, as the gate test shows, but it blocks the menu and
    // guide buttons.
    panel->box[0] = L"HintHint";
    episode.calls.clear();
    ClickAt(kMenuX, kMenuY);
    ClickAt(kGuideX, kGuideY);
    EXPECT_TRUE(episode.calls.empty());
    panel->box[0].clear();

    panel->SetPanelMode(L"minigame", L"MG");
    g_profile.skipTimer = 200.0f;
    // The second call runs a recharge step with the timer at 200, which makes the skip button
    // ready before the click.
    panel->SetPanelMode(L"minigame", L"MG");
    ClickAt(kSkipX, kSkipY);
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"FireBackEvent a_skip"}));
    // A skip starts its recharge again from zero.
    EXPECT_FLOAT_EQ(g_profile.skipTimer, 0.0f);
}

TEST_F(PanelTest, WithoutAnEpisodeNothingIsAsked) {
    panel->AddSimpleObject(L"Item01", L"start", 0, 0);
    // All three timers are past their periods, so it is the absent episode, and not a button still
    // charging, that keeps the clicks from asking.
    g_profile.hintTimer = g_profile.hogHintTimer = g_profile.skipTimer = 500.0f;
    panel->SetEpisode(nullptr);
    panel->TakeItemToCursor(L"Item01", nullptr);
    for (const wchar_t* mode : {L"push", L"hog", L"minigame"}) {
        panel->SetPanelMode(mode, L"");
        panel->SetComplexHog(L"Vase");
        for (auto [x, y] : {std::pair{kHintX, kHintY},
                            {kMenuX, kMenuY},
                            {kGuideX, kGuideY},
                            {kSkipX, kSkipY},
                            {kBookX, kBookY},
                            {kBookCloseX, kBookCloseY}})
            ClickAt(x, y, 0.1f);
        Press(1);
        panel->Update(0.1f, Cursor());
        panel->Render();
        panel->RenderCursorItem();
        Release(1);
    }
    EXPECT_TRUE(episode.calls.empty());
    EXPECT_EQ(panel->GetEpisode(), nullptr);

    // An episode that goes away takes itself out of the panel.
    auto gone = std::make_unique<CRecEpisod>();
    // The episode takes itself out of the panel held in the global, so this part needs a panel
    // there and not only the fixture's own.
    g_gamePanel.reset(new CTestPanel(env.core.get()));
    GetGamePanel()->SetEpisode(gone.get());
    gone.reset();
    EXPECT_EQ(GetGamePanel()->GetEpisode(), nullptr);
    // Destroys the extra panel so that the next test does not find it in the global.
    g_gamePanel.reset();
}

TEST_F(PanelTest, DiaryButtonAndBook) {
    episode.state = 1;
    ClickAt(kBookX, kBookY);
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"OpenDiary"}));
    // The opening sound is started by the panel on the click, along with the call to the episode.
    EXPECT_TRUE(Sounding(L"Otkrytie_dnevnika"));

    // While the diary shows, its open-book button closes it.
    episode.state = 8;
    // State 8 is the open diary, in which the open-book button closes instead of opening.
    episode.calls.clear();
    ClickAt(kBookCloseX, kBookCloseY);
    EXPECT_EQ(panel->diaryCloses, 1);
    EXPECT_TRUE(Sounding(L"Zakrytie_dnevnika"));
    // Closing goes through the panel itself; the episode gets no call.
    EXPECT_TRUE(episode.calls.empty());

    // A hint box blocks the book unless it is the diary's tutorial, which the click ends.
    episode.state = 1;
    panel->box[0] = L"HintInfo";
    ClickAt(kBookX, kBookY);
    EXPECT_TRUE(episode.calls.empty());
    panel->box[0] = L"HintDnevnik";
    ClickAt(kBookX, kBookY);
    // The diary is opened first, and then the tutorial's end event fires.
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"OpenDiary", L"FireEvent a_end_HintDnevnik 0 -1"}));
    panel->box[0].clear();

    // The book animation: a click on the open book opens the diary and shortens it to 1.5 s.
    panel->StartDiaryEffect(0);
    // The book animation counts down from 5 seconds.
    EXPECT_FLOAT_EQ(panel->GetBookTimer(), 5.0f);
    episode.calls.clear();
    ClickAt(kBookCloseX, kBookCloseY);
    EXPECT_FLOAT_EQ(panel->GetBookTimer(), 1.5f);
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"OpenDiary"}));

    // "Zakrytie_dnevnika" once as the timer crosses 1 s, never with dt 0.
    Silence();
    panel->Update(0.0f, nullptr);
    // From 1.5 s this leaves 1.1, still above 1 s. The next step of 0.2 crosses it and sounds; the
    // one after goes from 0.9 to 0.7 and must stay silent.
    panel->Update(0.4f, nullptr);
    EXPECT_FALSE(Sounding(L"Zakrytie_dnevnika"));
    panel->Update(0.2f, nullptr);
    EXPECT_TRUE(Sounding(L"Zakrytie_dnevnika"));
    Silence();
    panel->Update(0.2f, nullptr);
    EXPECT_FALSE(Sounding(L"Zakrytie_dnevnika"));
    panel->Update(2.0f, nullptr);
    // The step of 2 s is longer than the 0.7 s left, so the timer stops at zero and does not go
    // negative.
    EXPECT_FLOAT_EQ(panel->GetBookTimer(), 0.0f);
}

TEST_F(PanelTest, SlideFollowsTheMode) {
    panel->SetPanelMode(L"hog", L"");
    panel->Update(0.4f, nullptr);
    // The slide moves one unit per second: 1 - 0.4 = 0.6. It falls in hog mode, rises in push mode
    // and is kept between 0 and 1.
    EXPECT_NEAR(panel->GetSlide(), 0.6f, 1e-6);
    panel->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(panel->GetSlide(), 0.0f);
    panel->SetPanelMode(L"push", L"");
    panel->Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(panel->GetSlide(), 0.25f);
    panel->Update(5.0f, nullptr);
    EXPECT_FLOAT_EQ(panel->GetSlide(), 1.0f);
}

TEST_F(PanelTest, GhostWindowSlidesAndTheNoticeOpensOnce) {
    // The global owns the notice; this plain pointer is kept to read the count and is valid until
    // the reset at the end of the test.
    CCountingMenu* notice = new CCountingMenu();
    g_allMorphMenu.reset(notice);
    struct {
        // The window slides in over half a second, from -300 at 1.5 s to 0 at 2 s, so 1.75 s gives
        // -150. It rests until 5 s and then slides out at the same speed.
        float t, offset;
    } offsets[] = {{1.5f, -300.0f}, {1.75f, -150.0f}, {2.0f, 0.0f},
                   {4.0f, 0.0f},    {5.0f, 0.0f},     {5.25f, -150.0f}};
    g_profile.ghostCount = 40;
    panel->TakeGhostObject();
    EXPECT_TRUE(panel->IsGhostWindowShown());
    // The window's clock starts at 1.5, not at 0.
    EXPECT_FLOAT_EQ(panel->GetGhostWindowTime(), 1.5f);
    for (const auto& o : offsets) {
        // Advances by the difference to the row's time, so the rows have to be in rising order.
        panel->Update(o.t - panel->GetGhostWindowTime(), nullptr);
        EXPECT_FLOAT_EQ(panel->GetGhostWindowOffset(), o.offset) << o.t;
    }
    panel->Update(1.0f, nullptr);
    EXPECT_FALSE(panel->IsGhostWindowShown());
    EXPECT_EQ(notice->shown, 0); // 41 ghosts

    // The 42nd: a second take while shown keeps the time; the notice opens when the window closes.
    panel->TakeGhostObject();
    panel->Update(1.0f, nullptr);
    panel->TakeGhostObject();
    // 1.5 + 1 = 2.5: the second take did not set the clock back.
    EXPECT_FLOAT_EQ(panel->GetGhostWindowTime(), 2.5f);
    // The take during the shown window still counts, giving 43.
    EXPECT_EQ(g_profile.ghostCount, 43);
    EXPECT_TRUE(Sounding(L"Vzyatie_prizrachnogo_obekta"));
    // Brings the clock to 6 s, past the end of the slide-out; that closing, not the take, opens
    // the notice.
    panel->Update(3.5f, nullptr);
    EXPECT_EQ(notice->shown, 1);
    EXPECT_EQ(g_profile.allGhostsFound, 1);
    panel->TakeGhostObject();
    panel->Update(5.0f, nullptr);
    // With allGhostsFound already set, a further ghost shows its window but not the notice.
    EXPECT_EQ(notice->shown, 1);
    g_allMorphMenu.reset();
}

TEST_F(PanelTest, GhostWindowCloseClickCountsBetweenTwoAndFiveSeconds) {
    struct {
        float at;
        float after;
    } cases[] = {{1.9f, 1.9f}, {2.5f, 5.0f}, {4.9f, 5.0f}};
    for (const auto& c : cases) {
        // Puts the window away between rows; a window still shown would keep its old time when the
        // next ghost is taken.
        panel->RestoreInventory();
        panel->TakeGhostObject();
        // The clock starts at 1.5, so this lands it on the row's time: 2.5 - 1.5 = 1 second.
        panel->Update(c.at - 1.5f, nullptr);
        Point(-400.0f, 300.0f);
        Press(0);
        // No time passes, so a changed clock can only come from the click. At 1.9 the window is
        // still sliding in and ignores it; at 2.5 the clock jumps to 5, where the slide-out
        // begins.
        panel->Update(0.0f, Cursor());
        Release(0);
        EXPECT_FLOAT_EQ(panel->GetGhostWindowTime(), c.after) << c.at;
    }
}

TEST_F(PanelTest, HintChannelsWaitForEachOtherAndForTheItemHint) {
    panel->AddSimpleObject(L"Item01", L"start", 0, 0);
    panel->StartHintEffect(Vec3f(10, 0, 10), nullptr, 0);
    panel->StartHintEffect(Vec3f(20, 0, 20), nullptr, 1);
    EXPECT_TRUE(Sounding(L"Poyavlenie_podskazki"));
    panel->Update(0.5f, nullptr);
    // The second channel waits until the first has run for half a second, so it has not moved yet.
    EXPECT_FLOAT_EQ(panel->GetHintChannelTime(1), 0.0f);
    panel->Update(0.3f, nullptr);
    EXPECT_FLOAT_EQ(panel->GetHintChannelTime(0), 0.8f);
    // The first channel had reached 0.5 s before this step, so the second takes the full 0.3 s of
    // it.
    EXPECT_FLOAT_EQ(panel->GetHintChannelTime(1), 0.3f);

    // The first half second of an item hint holds both.
    panel->HintPanelItem(L"Item01");
    EXPECT_TRUE(panel->IsItemHintOn());
    // The hold is tested against the item hint's time before the step is added. The third step
    // thus starts at exactly 0.5 s and is still held; the fourth starts at 0.6 s and lets the
    // channels go on.
    panel->Update(0.3f, nullptr);
    panel->Update(0.2f, nullptr);
    panel->Update(0.1f, nullptr); // the item hint is at exactly 0.5 s: still held
    EXPECT_FLOAT_EQ(panel->GetHintChannelTime(0), 0.8f);
    panel->Update(0.1f, nullptr);
    EXPECT_NEAR(panel->GetHintChannelTime(0), 0.9f, 1e-5);
    // Takes channel 0 from 0.9 to 3.6 s, past its end, while channel 1, half a second behind, is
    // at about 3.1 s.
    panel->Update(2.7f, nullptr);
    EXPECT_FALSE(panel->IsHintChannelOn(0));
    EXPECT_TRUE(panel->RenderHintEffects(Mat4f::Identity())); // channel 1 still runs
    panel->Update(3.0f, nullptr);
    EXPECT_FALSE(panel->RenderHintEffects(Mat4f::Identity()));
    EXPECT_FALSE(panel->IsItemHintOn());

    // An item held at the cursor is not hinted.
    panel->TakeItemToCursor(L"Item01", nullptr);
    panel->HintPanelItem(L"Item01");
    // The item has left its slot for the cursor, so the request starts no effect in the panel.
    EXPECT_FALSE(panel->RenderPanelHintEffect());
    panel->StartMorphEffect(Vec3f(), nullptr);
    EXPECT_TRUE(panel->RenderMorphEffect());
    // The morph effect ends by itself within 3.1 seconds; nothing has to stop it.
    panel->Update(3.1f, nullptr);
    EXPECT_FALSE(panel->RenderMorphEffect());
}
