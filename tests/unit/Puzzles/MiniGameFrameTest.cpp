// The mini-game frame: its fades and phases, the finishing handshake and reuse, the close, skip and
// rules-hint buttons, the tutorial switch, the load messages and the drawing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Interface/HintMenuHolder.h"
#include "Levels/BaseBack.h"
#include "KVRCore/RenderJournal.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GUIMessageBox.h"
#include "KVRGame/StaticObject3D.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Interface/HintMapEnv.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

// Init reads the button layout from this path, so a test that wants another layout must replace or
// remove the text before it calls Init.
const wchar_t* const kButtonsFile = L"Data\\MiniGame\\MGButtons_v_01.xml";

// Buttons in the layout (x right, y down); each 40 x 40 from its corner.
std::string ButtonsForm(bool close, bool skip, bool hint) {
    // Each flag adds one button, so a layout can lack any of the three. A button's centre lies 20
    // from its corner: BClose at (920, 40), BSkip at (920, 120), BHint at (920, 200). The tests
    // click these points.
    std::string gui;
    if (close) gui += R"(<Button Name="BClose" X="900" Y="20" W="40" H="40"/>)";
    if (skip) gui += R"(<Button Name="BSkip" X="900" Y="100" W="40" H="40"/>)";
    if (hint) gui += R"(<Button Name="BHint" X="900" Y="180" W="40" H="40"/>)";
    return "<Form Name=\"MGButtons\"><GUI>" + gui + "</GUI></Form>";
}

// A frame whose inner state the tests set and read.
class CTestFrame : public CBaseMiniGame {
public:
    // The name is part of what the tests look for: it prefixes the rules hint "MG_Sample_Hint_01",
    // the scene event "close_mini_MG_Sample" and the warning about close buttons.
    explicit CTestFrame(kvrgame::CGameCore* core, const wchar_t* name = L"MG_Sample") : CBaseMiniGame(core) {
        SetName(name);
    }
    using CBaseMiniGame::buttonsType;
    using CBaseMiniGame::fade;
    using CBaseMiniGame::finishing;
    using CBaseMiniGame::phase;
};

// Each test gets a fresh engine, but the profile, the hint menu slot and the in-memory files are
// global. SetUp therefore puts them in a known state, and a frame made in a test shares them with
// the fixture.
class MiniGameFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        g_profile = CPlayerProfile();
        // The quad spans 1024 x 768 around the origin, the whole layout area. The frame's fade
        // becomes its alpha.
        ASSERT_TRUE(fxtest::AddModels(L"minigame_window.KVRM",
                                      {fxtest::QuadModel(L"Alpha_ekran", -512, -384, 512, 384, Mat4f::Identity(),
                                                         0xFF000000, L"Data\\Textures\\quad.png")}));
        ASSERT_TRUE(fxtest::AddModels(L"Data\\Interface\\HintTest.kvrm",
                                      {fxtest::QuadModel(L"Box", -50, -20, 50, 20, Mat4f::Identity(), 0xFFFFFFFF,
                                                         L"Data\\Textures\\box.png")}));
        // The quad and the hint box get different textures because the drawing-order test tells
        // them apart in the render journal by texture name alone.
        fxtest::AddTexture(L"Data\\Textures\\quad.png", 0xFF000000);
        fxtest::AddTexture(L"Data\\Textures\\box.png", 0xFFFFFFFF);
        fxtest::AddText(kButtonsFile, ButtonsForm(true, true, true));
        // The second text differs from the first only in the case of its name, so the tests can
        // check that the hint is opened under the exact name the frame was given.
        fxtest::AddText(L"Data\\Interface\\HintMenu.xml",
                        R"(<HintMenu><MessageBox FileModel="Data\Interface\HintTest.kvrm"/>
                           <Text Name="MG_Sample_Hint_01" Value="Fit every part" CheckText="No more"/>
                           <Text Name="mg_sample_Hint_01" Value="the other case"/></HintMenu>)");
        auto holder = std::make_unique<CHintMenuHolder>(env.core.get());
        ASSERT_EQ(holder->LoadFromFile(L"Data\\Interface\\HintMenu.xml"), 1);
        // Slot 2 is the menu that Rules() reads and in which the frame opens its rules. The holder
        // is stored only after its file has loaded.
        g_hintMenus[2] = std::move(holder);
    }
    // The holder was built on env.core, and env is destroyed after TearDown, so the slot must be
    // emptied here, while the core still exists.
    void TearDown() override {
        g_hintMenus[2].reset();
        g_profile = CPlayerProfile();
        kvrfile::CFileSystem::Instance().RemoveMemoryFile(kButtonsFile);
    }
    CHintMenu& Rules() { return *GetHintMenu(2); }
    std::wstring RulesShown() {
        const auto& q = Rules().GetQueue();
        return q.empty() ? std::wstring() : q.front().name;
    }
    // Runs the opening until the frame settles.
    static void Settle(CBaseMiniGame& frame) {
        // From a fade of 1.0 this takes five calls: 0.75, 0.5, 0.25, 0.0, then the one that
        // changes the phase. The limit of 100 keeps a frame that never settles from hanging the
        // test.
        for (int i = 0; i < 100 && frame.GetPhase() == 0; ++i) frame.UpdateFrame(0.25f, nullptr);
    }
    // A click at a layout point through the frame's engine Update: the press frame, then the release frame.
    void ClickAt(CBaseMiniGame& frame, int x, int y) {
        // Layout coordinates start at the top left with y down, scene coordinates at the centre
        // with z up. The centre of BClose, (920, 40), becomes (408, 0, 344).
        env.cursor->SetPosition3D(Vec3f(static_cast<float>(x) - 512.0f, 0.0f, 384.0f - static_cast<float>(y)), 1);
        env.core->GetInput()->InjectMouseButton(0, true, 0, 0);
        env.core->GetInput()->Update();
        // The zero time step lets the frame see the mouse without moving its fades, so a click
        // does not disturb the phase timing.
        frame.Update(0.0f, env.cursor.get());
        env.core->GetInput()->InjectMouseButton(0, false, 0, 0);
        env.core->GetInput()->Update();
        frame.Update(0.0f, env.cursor.get());
        // One more input step with nothing injected leaves the release behind, so that a following
        // click starts from a quiet mouse.
        env.core->GetInput()->Update();
    }
    // The box is searched by type because the check box has no fixed place among the children. The
    // result is null when no box exists or the box holds no check box.
    static kvrgame::CGUICheckBox* CheckBox(CHintMenu& menu) {
        kvrgame::CGUIMessageBox* box = menu.GetBox();
        for (int i = 0; box && i < box->GetChildCount(); ++i)
            if (auto* c = dynamic_cast<kvrgame::CGUICheckBox*>(box->GetChildAt(i))) return c;
        return nullptr;
    }

    hinttest::CEnv env;
};

// A scene that records the events it fires.
class CFiringScene : public CBaseBack {
public:
    using CBaseBack::CBaseBack;
    // The event is recorded and reported as handled without calling the base class, so the scene's
    // own reaction to it does not run. An entry reads as the name, a space and the phase.
    int FireEvent(const wchar_t* name, int phase, const SActionInfo*, int) override {
        fired.push_back(std::wstring(name) + L" " + std::to_wstring(phase));
        return 1;
    }
    std::vector<std::wstring> fired;
};

// The bound is tested before the fade moves. From 0.5 with steps of 0.2 the fade goes 0.3, 0.1,
// -0.1 while the phase stays 0, and the fourth call finds it at or below zero and settles. A start
// at 0.0 or below settles in the first call.
TEST_F(MiniGameFrame, PhasesChangeOneCallAfterTheFadeCrossesItsBound) {
    struct SCase {
        float start, dt;
        std::vector<float> fades; // after each call while opening; the next call settles
    } const cases[] = {
        {0.5f, 0.2f, {0.3f, 0.1f, -0.1f}},
        {0.0f, 0.2f, {}},
        {-0.3f, 0.2f, {}},
        {1.0f, 0.5f, {0.5f, 0.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.start);
        CTestFrame frame(env.core.get());
        frame.Init(8);
        // The hint menu outlives the frame of the previous case, whose rules would still be queued
        // and would spoil the check that nothing is shown during the opening.
        Rules().Close(1, 0.0f);
        // Set after Init, because Init itself puts the fade at 1.0.
        frame.fade = c.start;
        for (float expected : c.fades) {
            frame.UpdateFrame(c.dt, nullptr);
            EXPECT_NEAR(frame.GetFade(), expected, 1e-5f);
            EXPECT_EQ(frame.GetPhase(), 0);
            EXPECT_EQ(RulesShown(), L"");
        }
        const float before = frame.GetFade();
        frame.UpdateFrame(c.dt, nullptr);
        EXPECT_EQ(frame.GetPhase(), 1);
        EXPECT_EQ(frame.GetFade(), before) << "the settling call leaves the fade";
        // The alpha follows the fade without clamping, so in the first case the quad also ends at
        // about -0.1.
        EXPECT_EQ(frame.GetQuad()->GetAlpha(), before);
        ASSERT_EQ(Rules().GetQueue().size(), 1u);
        const SHintQueueEntry& shown = Rules().GetQueue().front();
        EXPECT_EQ(shown.name, L"MG_Sample_Hint_01") << "the name in the case it was given";
        EXPECT_EQ(shown.point, Vec3f(0.0f, 360.0f, 0.0f));
        EXPECT_EQ(shown.withArrow, 0);
        EXPECT_EQ(shown.autoPlace, 0);
        EXPECT_EQ(shown.distance, 0.0f);
        EXPECT_EQ(shown.fadeSpeed, 2.0f);
        EXPECT_EQ(shown.anchorH, 1);
        EXPECT_EQ(shown.anchorV, 4);
        EXPECT_EQ(frame.GetRulesHintFlag(), 1);
        // Settled: later calls change nothing.
        frame.UpdateFrame(c.dt, nullptr);
        EXPECT_EQ(frame.GetFade(), before);
        EXPECT_FALSE(frame.IsFinished());
    }
}

// Closing mirrors the opening with the upper bound 1. From 0.5 with steps of 0.3 the fade reaches
// 0.8, then 1.1, and the frame still counts as unfinished until the next call sees that the bound
// is passed. Load then makes the same object usable again.
TEST_F(MiniGameFrame, FinishFadesInThenTheFrameIsFinishedAndStartsAfreshOnLoad) {
    CTestFrame frame(env.core.get());
    frame.Init(8);
    EXPECT_EQ(frame.GetPhase(), 0);
    EXPECT_EQ(frame.GetFade(), 1.0f);
    EXPECT_FALSE(frame.IsFinished());
    Settle(frame);
    ASSERT_FALSE(Rules().GetQueue().empty());
    frame.fade = 0.5f;
    frame.Finish();
    EXPECT_TRUE(Rules().GetQueue().empty()) << "every hint closes at once";
    EXPECT_EQ(frame.GetPhase(), 2);
    for (float expected : {0.8f, 1.1f}) {
        frame.UpdateFrame(0.3f, nullptr);
        EXPECT_NEAR(frame.GetFade(), expected, 1e-5f);
        EXPECT_FALSE(frame.IsFinished());
    }
    frame.UpdateFrame(0.3f, nullptr);
    EXPECT_TRUE(frame.IsFinished());

    // Started again: not finishing, and the quad fades out from 1.0.
    EXPECT_EQ(frame.Load(3), 1);
    EXPECT_EQ(frame.GetLoadFlag(), 3);
    EXPECT_FALSE(frame.IsFinished());
    frame.Update(0.25f, nullptr);
    // 1.0 minus 0.25 shows that Load reset the fade as well as the finishing state. Quarters are
    // exact in binary, so plain equality works here.
    EXPECT_EQ(frame.GetFade(), 0.75f);

    // The engine Update drives the closing too: finished only in the call after the fade reached 1.
    frame.Finish();
    frame.Update(0.25f, nullptr);
    EXPECT_EQ(frame.GetFade(), 1.0f);
    EXPECT_FALSE(frame.IsFinished());
    frame.Update(0.25f, nullptr);
    EXPECT_TRUE(frame.IsFinished());
    // CTestFrame overrides none of these, so they are the base class answers. A finished frame is
    // still not a solved one: closing and solving are separate.
    EXPECT_EQ(frame.Render(), 0);
    EXPECT_EQ(frame.UnLoad(3), 1);
    EXPECT_EQ(frame.ReInit(), 0);
    EXPECT_TRUE(frame.IsModal());
    EXPECT_FALSE(frame.IsSolved());
    EXPECT_FALSE(frame.PausesScene());
}

TEST_F(MiniGameFrame, CloseAndSkipFinishTheFrameAndHintReopensTheRules) {
    for (const char* button : {"BClose", "BSkip"}) {
        SCOPED_TRACE(button);
        CTestFrame frame(env.core.get());
        frame.Init(8);
        ASSERT_NE(frame.GetForm(), nullptr);
        Settle(frame);
        const int y = std::string(button) == "BClose" ? 40 : 120;
        ClickAt(frame, 920, y);
        EXPECT_EQ(frame.finishing, 1);
        EXPECT_EQ(frame.GetPhase(), 2);
        // Button 0 is close and button 1 is skip. The event is cleared once it has been handled,
        // so one click is not acted on again in the next update.
        EXPECT_EQ(frame.GetButton(std::string(button) == "BClose" ? 0 : 1)->GetEvent(), 0u) << "state cleared";
        // Starting at fade 0.0 the closing needs four steps to reach 1.0 and one more to finish,
        // so 20 is ample and only bounds the loop.
        for (int i = 0; i < 20 && !frame.IsFinished(); ++i) frame.Update(0.25f, nullptr);
        EXPECT_TRUE(frame.IsFinished());
    }
    CTestFrame frame(env.core.get());
    frame.Init(8);
    Settle(frame);
    // Settling has already opened the rules. They are closed first so that their return can only
    // come from the hint button.
    Rules().Close(1, 0.0f);
    ASSERT_EQ(RulesShown(), L"");
    ClickAt(frame, 920, 200);
    EXPECT_EQ(RulesShown(), L"MG_Sample_Hint_01");
    EXPECT_EQ(frame.finishing, 0) << "the hint button closes nothing";
}

TEST_F(MiniGameFrame, MissingButtonsChangeWhatTheFrameCanDo) {
    // Without "BHint" the rules stay closed.
    fxtest::AddText(kButtonsFile, ButtonsForm(true, true, false));
    {
        CTestFrame frame(env.core.get());
        frame.Init(8);
        Settle(frame);
        Rules().Close(1, 0.0f);
        // The click lands where BHint would be in the full layout.
        ClickAt(frame, 920, 200);
        EXPECT_EQ(RulesShown(), L"");
        EXPECT_EQ(frame.finishing, 0);
    }
    // One of close and skip is enough to stay open; with neither (or without a form) the settled frame
    // finishes itself, warned.
    struct SCase {
        std::string form; // empty: no buttons file
        bool closesItself;
    } const cases[] = {
        {ButtonsForm(true, false, true), false},
        {ButtonsForm(false, true, true), false},
        {ButtonsForm(false, false, true), true},
        {"", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.form);
        // The layout must be in place before Init below reads it. An empty string stands for no
        // file at all, which differs from a form without buttons.
        if (c.form.empty()) kvrfile::CFileSystem::Instance().RemoveMemoryFile(kButtonsFile);
        else fxtest::AddText(kButtonsFile, c.form);
        kvrcore::CDebugCapture log;
        CTestFrame frame(env.core.get());
        frame.Init(8);
        // Four steps bring the fade from 1.0 to 0.0 and the fifth settles, and in that same update
        // a frame with neither close nor skip starts to finish.
        for (int i = 0; i < 5; ++i) frame.Update(0.25f, nullptr);
        EXPECT_EQ(frame.finishing, c.closesItself ? 1 : 0);
        EXPECT_EQ(hinttest::LogHolds(log, L"MiniGame MG_Sample has no close buttons"), c.closesItself);
        // A frame closing itself needs five of these ten steps. The others get the same time to
        // show that they stay open.
        for (int i = 0; i < 10; ++i) frame.Update(0.25f, nullptr);
        EXPECT_EQ(frame.IsFinished(), c.closesItself);
    }
}

TEST_F(MiniGameFrame, TheRulesBoxTicksTheTutorialHintsOff) {
    struct SCase {
        bool ticked;
        bool byFinish; // closed by Finish, else by the player
        int hintsOn;
    } const cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 1}, {true, true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticked << c.byFinish);
        // A ticked case leaves 0 in the global profile, so the value is set again for each case.
        g_profile.tutorialHintsOn = 1;
        CTestFrame frame(env.core.get());
        frame.Init(8);
        Settle(frame);
        for (int i = 0; i < 4; ++i) frame.UpdateFrame(0.25f, nullptr); // the box fades in
        // Looked up after the box has appeared, since the lookup goes through the menu's current
        // box.
        kvrgame::CGUICheckBox* check = CheckBox(Rules());
        ASSERT_NE(check, nullptr);
        check->SetCheck(c.ticked ? 1 : 0);
        if (c.byFinish) {
            // Finish closes the hints at once, so the profile must already hold the new value when
            // it returns; no further frame is run on this path.
            frame.Finish();
        } else {
            // Closing by the player is only begun here. The frames that follow let the frame carry
            // it through and take over the tick.
            Rules().GetBox()->CloseBox();
            for (int i = 0; i < 4; ++i) frame.UpdateFrame(0.25f, nullptr);
        }
        EXPECT_EQ(g_profile.tutorialHintsOn, c.hintsOn);
        // The box belongs to the shared menu and not to the frame, so a tick left set could reach
        // the next case.
        check->SetCheck(0);
    }
}

TEST_F(MiniGameFrame, LoadFailuresAreLoggedAndLeaveTheFrameUsable) {
    {
        kvrcore::CDebugCapture log;
        CTestFrame frame(env.core.get());
        frame.buttonsType = 5;
        // An unknown type is logged as an error, yet Init still returns 0. The caller cannot tell
        // from the result that neither quad nor form was loaded.
        EXPECT_EQ(frame.Init(8), 0);
        EXPECT_TRUE(log.Has(L"Undefined buttons type. Invalid variable \"ButtonsType\" value in "
                            L"CBaseMiniGame::Init(DWORD InitOptions)!",
                            kvrcore::EDebugMark::Error));
        bool withFile = false;
        for (const auto& r : log.Records()) withFile = withFile || (r.line > 0 && !r.file.empty());
        EXPECT_TRUE(withFile);
        EXPECT_EQ(frame.GetQuad(), nullptr);
        EXPECT_EQ(frame.GetForm(), nullptr);
    }
    {
        kvrcore::CDebugCapture log;
        CTestFrame frame(env.core.get());
        // The quad is loaded before the path is looked at, so a null path costs the frame its form
        // but not its fade.
        EXPECT_EQ(frame.LoadButtons(nullptr), 0);
        EXPECT_TRUE(log.Has(L"MiniGame XML is NULL!", kvrcore::EDebugMark::Error));
        ASSERT_NE(frame.GetQuad(), nullptr);
        EXPECT_EQ(frame.GetForm(), nullptr);
    }
    {
        // The XML breaks off in the middle of a tag. This is logged as a warning, not an error,
        // and GetButton answers null when there is no form.
        fxtest::AddText(kButtonsFile, "<Form><GUI><Button");
        kvrcore::CDebugCapture log;
        CTestFrame frame(env.core.get());
        EXPECT_EQ(frame.Init(8), 0);
        EXPECT_TRUE(log.Has(L"Load custom MiniGameMenu", kvrcore::EDebugMark::Warning));
        EXPECT_NE(frame.GetQuad(), nullptr) << "the quad stays";
        EXPECT_EQ(frame.GetForm(), nullptr);
        EXPECT_EQ(frame.GetButton(0), nullptr);
    }
    {
        fxtest::AddText(kButtonsFile, ButtonsForm(true, true, true));
        // The model file now exists but lacks "Alpha_ekran". The layout was restored above so that
        // the model is the sole cause of the failure.
        ASSERT_TRUE(fxtest::AddModels(L"minigame_window.KVRM", {fxtest::QuadModel(L"Other", -1, -1, 1, 1)}));
        kvrcore::CDebugCapture log;
        CTestFrame frame(env.core.get());
        // LoadButtons reports this failure with a negative value, while Init below still returns
        // 0.
        EXPECT_LT(frame.LoadButtons(kButtonsFile), 0);
        EXPECT_TRUE(log.Has(L"minigame fail load model Alpha_ekran", kvrcore::EDebugMark::Error));
        EXPECT_EQ(frame.GetQuad(), nullptr);
        EXPECT_EQ(frame.GetForm(), nullptr) << "no form without the quad";
        EXPECT_EQ(frame.Init(8), 0) << "the logic keeps the frame";
        // Without quad and form the phases still run.
        Settle(frame);
        EXPECT_EQ(frame.GetPhase(), 1);
    }
}

TEST_F(MiniGameFrame, TheQuadIsPlacedAboveAndDrawnLastWithoutDepth) {
    CTestFrame frame(env.core.get());
    frame.Init(8);
    ASSERT_NE(frame.GetQuad(), nullptr);
    EXPECT_EQ(frame.GetQuad()->GetPosition3D().y, 250.0f);
    ASSERT_NE(frame.GetForm(), nullptr);
    EXPECT_EQ(frame.GetForm()->GetOpornPoint2D().x, 512.0f);
    Settle(frame);
    for (int i = 0; i < 4; ++i) frame.UpdateFrame(0.25f, nullptr); // the rules box fades in
    // A settled frame has fade 0. The half value and a zero time step give the quad a visible
    // alpha without advancing anything else.
    frame.fade = 0.5f;
    frame.UpdateFrame(0.0f, nullptr);
    env.core->GetRender()->ClearJournal();
    EXPECT_EQ(frame.RenderFrame(), 0);
    // The draws are kept in a copy because the last loop of the test reads them after the journal
    // has been cleared again.
    const auto draws = env.core->GetRender()->GetJournal()->Draws();
    // Two draws at least, the box and the quad; with fewer, the order check below would compare
    // nothing.
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws.back().texture[0].name, L"Data\\Textures\\quad.png");
    for (size_t i = 0; i + 1 < draws.size(); ++i) EXPECT_NE(draws[i].texture[0].name, L"Data\\Textures\\quad.png");
    // Without the rules box only the quad is drawn (the buttons have neither models nor texts).
    Rules().Close(1, 0.0f);
    frame.UpdateFrame(0.0f, nullptr);
    env.core->GetRender()->ClearJournal();
    frame.RenderFrame();
    ASSERT_EQ(env.core->GetRender()->GetJournal()->Draws().size(), 1u) << "the box was drawn before the quad";
    for (const auto& d : draws) EXPECT_FALSE(d.call.depthTest);
}

TEST_F(MiniGameFrame, CloseInASceneModeFiresCloseMiniUnloadsTheFrameAndEndsTheMode) {
    // The scene merely points at the frame, so the frame is declared first and outlives it.
    CTestFrame frame(env.core.get());
    frame.Init(8);
    CFiringScene scene(env.core.get());
    frame.Load(3);
    // The frame is attached before mode 1 is queued, since that mode is the one that runs it.
    scene.miniGame = &frame;
    scene.QueueMode(1, 0);
    ASSERT_EQ(scene.GetActiveMode(), 1);
    for (int i = 0; i < 8; ++i) scene.UpdateMiniGameFrame(0.25f, env.cursor.get());
    ASSERT_EQ(frame.GetPhase(), 1);
    EXPECT_TRUE(scene.fired.empty());
    // The click on "BClose" through the scene's mode.
    env.cursor->SetPosition3D(Vec3f(920.0f - 512.0f, 0.0f, 384.0f - 40.0f), 1);
    // The click is written out instead of using ClickAt, which would update the frame directly;
    // here the press and the release must reach it through the scene.
    env.core->GetInput()->InjectMouseButton(0, true, 0, 0);
    env.core->GetInput()->Update();
    scene.UpdateMiniGameFrame(0.0f, env.cursor.get());
    env.core->GetInput()->InjectMouseButton(0, false, 0, 0);
    env.core->GetInput()->Update();
    scene.UpdateMiniGameFrame(0.0f, env.cursor.get());
    env.core->GetInput()->Update();
    for (int i = 0; i < 8 && scene.GetActiveMode() == 1; ++i) scene.UpdateMiniGameFrame(0.25f, env.cursor.get());
    // The event name is "close_mini_" plus the frame's name, fired once with phase 0. Afterwards
    // the scene drops its pointer, but the frame object still exists and can be asked for its
    // state.
    EXPECT_EQ(scene.fired, (std::vector<std::wstring>{L"close_mini_MG_Sample 0"}));
    EXPECT_EQ(scene.miniGame, nullptr);
    EXPECT_NE(scene.GetActiveMode(), 1);
    EXPECT_TRUE(frame.IsFinished());
}

} // namespace
