// Scene sounds and random sound groups, hint and text dialogs, routed operations and numbered objects.
#include "KVRCore/Random.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/TextManager.h"
#include "Logic/LogicGlobals.h"
#include "unit/Levels/BackModeUtil.h"

using namespace backtest;
using namespace backtest::code;

namespace {

// The scene's three sound managers are swapped for recorders, and the tests compare the text lines
// these collect. The fixture's pointers refer to the same objects the scene holds, so they are
// valid only as long as the scene keeps those managers.
class BackSounds : public CModeTest {
protected:
    void SetUp() override {
        CModeTest::SetUp();
        // The managers already in place are deleted first, because overwriting the pointers would
        // leak them.
        delete back.effectsManager;
        delete back.ambientManager;
        delete back.musicManager;
        back.effectsManager = effects = new CRecEffects();
        back.ambientManager = ambient = new CRecAmbient();
        back.musicManager = music = new CRecAmbient();
    }
    // The volume is a percentage in par_i1. The fixed 0.2 in par_f3 reappears as the second number
    // of a music line, while an ambient line shows 0.7 for the same input.
    SActionInfo Sound(int verb, int kind, const wchar_t* name, int volume, float f2 = 0.0f) {
        SActionInfo a = Action(verb, kind, name);
        a.par_i1 = volume;
        a.par_f2 = f2;
        a.par_f3 = 0.2f;
        return a;
    }
    CRecEffects* effects = nullptr;
    CRecAmbient* ambient = nullptr;
    CRecAmbient* music = nullptr;
};

// A dialog manager with the two tip dialogs and a text manager with "k_game_text".
class BackTips : public CModeTest {
protected:
    // Order matters: the text file must be registered before Load can read it, and the previous
    // global text manager is remembered before it is replaced, so that TearDown can put it back.
    void SetUp() override {
        CModeTest::SetUp();
        delete back.effectsManager;
        back.effectsManager = effects = new CRecEffects();
        dialogs = std::make_unique<kvrgame::CDialogManager>(nullptr);
        // The first dialog brings its own page, "Look.", while the second has no page and shows
        // the text handed to it. The expected results differ by loader: 0 here, 1 for the text
        // manager's Load.
        ASSERT_EQ(dialogs->LoadFromText("<Dialogs><Dialog Name='tips_gp' Font='DejaVuSans.ttf' Time='3'><Page Value='Look.'/></Dialog>"
                                        "<Dialog Name='tips2_gp' Font='DejaVuSans.ttf' TextSlot='1' Time='4'/></Dialogs>",
                                        L"GPDialogs.xml", 0),
                  0);
        files.Add(L"Data\\Texts\\Tips.xml", "<Texts><Group Name='k_game_text'><Text Key='t' Value='T'/>"
                                            "<Text Key='empty' Value=''/></Group></Texts>");
        ASSERT_EQ(env.core->GetTextManager()->Load(L"Data\\Texts\\Tips.xml"), 1);
        oldText = g_textManager;
        g_textManager = env.core->GetTextManager();
        g_dialogManager = dialogs.get();
    }
    void TearDown() override {
        // The global is cleared while the dialog manager still exists; the unique_ptr member
        // destroys it later, and the global would then dangle.
        g_dialogManager = nullptr;
        g_textManager = oldText;
        env.core->GetTextManager()->ReleaseContents();
        CModeTest::TearDown();
    }
    // With no dialog open both parts are empty and the result is just ":", which the tip tests use
    // for "nothing shown".
    std::wstring Shown() { return dialogs->GetActiveName() + L":" + dialogs->GetActiveText(); }
    CRecEffects* effects = nullptr;
    std::unique_ptr<kvrgame::CDialogManager> dialogs;
    kvrgame::CTextManager* oldText = nullptr;
};

} // namespace

TEST_F(BackSounds, ActionsHandTheirArgumentsToTheManagers) {
    struct SCase {
        SActionInfo action;
        int phase;
        std::vector<std::wstring> effects, ambient, music;
    };
    // Volume 50 becomes 0.5 and 20 becomes 0.2, but 0 stands for full volume, 1.0. These actions
    // do their work in phase 0; the same run action in phase 2 must leave all three recorders
    // empty.
    const SCase cases[] = {
        {Sound(kRun, kAmbientSound, L"Wind", 0), 0, {}, {L"Wind 1.000000 0.700000"}, {}},
        {Sound(kRun, kAmbientSound, L"Wind", 50), 0, {}, {L"Wind 0.500000 0.700000"}, {}},
        {Sound(kRun, kAmbientSound, L"Wind", 50), 2, {}, {}, {}},
        {Sound(kRun, kMusik, L"Tune", 0), 0, {}, {}, {L"Tune 1.000000 0.200000"}},
        {Sound(kRun, kMusik, L"Tune", 0), 2, {}, {}, {}},
        {Sound(kRun, kSound, L"Owl_01", 20), 0, {L"Owl_01 0.200000 0.000000 0"}, {}, {}},
        {Sound(kRun, kSound, L"Owl_01", 20), 2, {}, {}, {}},
        {Sound(kStop, kAmbientSound, L"Wind", 0), 0, {}, {L"stop Wind 0.000000"}, {}},
        {Sound(kStop, kMusik, L"Tune", 0), 2, {}, {}, {}},
    };
    for (const SCase& c : cases) {
        effects->plays.clear();
        ambient->plays.clear();
        music->plays.clear();
        back.RunAction(c.action, c.phase);
        EXPECT_EQ(effects->plays, c.effects) << c.action.par1 << " " << c.phase;
        EXPECT_EQ(ambient->plays, c.ambient) << c.action.par1 << " " << c.phase;
        EXPECT_EQ(music->plays, c.music) << c.action.par1 << " " << c.phase;
    }
    // A played sound adds no random group.
    EXPECT_TRUE(back.ambientGroups.empty());
}

TEST_F(BackSounds, ARandomGroupPlaysAVariantAtEachDrawnInterval) {
    SActionInfo add = Action(kAdd, kAmbientSoundGroup, L"Owl");
    add.par_i1 = 2;
    add.par_f1 = 5.0f;
    add.par_f2 = 10.0f;
    kvrcore::GameRandom().SeedRand(5);
    // A second generator with the same seed predicts the draws, so the test can compute the exact
    // period and timer instead of checking ranges alone.
    kvrcore::CRandom15 copy(5);
    back.RunAction(add, 0);
    // The order of the draws counts: the first sets the period, from 5 to 10 seconds, and the
    // second places the timer at a fraction of that period. Dividing by 32767 maps a draw onto 0
    // to 1.
    const float r1 = static_cast<float>(copy.Rand()) / 32767.0f;
    const float r2 = static_cast<float>(copy.Rand()) / 32767.0f;
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State()) << "two draws";
    // Adding the same name again must not create a second group, nor redraw the first: the values
    // checked below still come from the first two draws.
    back.RunAction(add, 0);
    ASSERT_EQ(back.ambientGroups.size(), 1u);
    const SAmbientGroup& g = back.ambientGroups[0];
    EXPECT_FLOAT_EQ(g.period, 5.0f + 5.0f * r1);
    EXPECT_FLOAT_EQ(g.timer, r2 * g.period);
    int plays = 0;
    // 600 steps of 0.1 make 60 seconds, and intervals of 5 to 10 seconds give about 6 to 12 plays.
    // The lower bound of 5 leaves room for the partial first interval and for rounding.
    for (int i = 0; i < 600; ++i) {
        back.UpdateSounds(0.1f);
        EXPECT_GE(g.period, 5.0f);
        EXPECT_LE(g.period, 10.0f);
    }
    for (const std::wstring& p : effects->plays) {
        EXPECT_TRUE(p.starts_with(L"Owl_01 1.000000 0.000000 1") || p.starts_with(L"Owl_02 1.000000 0.000000 1")) << p;
        ++plays;
    }
    EXPECT_GE(plays, 5);
    EXPECT_LE(plays, 12);
}

TEST_F(BackSounds, GroupsWithoutVariantsPlayNothingButKeepDrawing) {
    for (int count : {0, -1}) {
        back.ambientGroups.clear();
        back.AddAmbientGroup(L"None" + std::to_wstring(count), count, 1.0f, 2.0f);
        const float first = back.ambientGroups[0].period;
        // 50 steps of 0.1 make 5 seconds, longer than the largest period of 2, so the interval
        // runs out and a new period is drawn even though there is no variant to play.
        for (int i = 0; i < 50; ++i) back.UpdateSounds(0.1f);
        EXPECT_TRUE(effects->plays.empty()) << count;
        EXPECT_NE(back.ambientGroups[0].period, first) << count;
    }
}

TEST_F(BackSounds, ManagerOperationsAndLeavingTheScene) {
    back.PlayAmbient(L"Wind", 1.0f, 0.0f, 1, 0.0f, 0.2f);
    back.PlayMusic(L"Tune", 1.0f, 0.0f, 1, 0.0f, 0.2f);
    EXPECT_EQ(ambient->plays, (std::vector<std::wstring>{L"Wind 1.000000 0.700000"}));
    EXPECT_EQ(music->plays, (std::vector<std::wstring>{L"Tune 1.000000 0.200000"}));
    CRecFrame frame(env.core.get(), L"MG", false);
    back.miniGame = &frame;
    // Stopping the sounds also ends the running mini game: it is finished, unloaded with 3 and
    // detached. The scene does not delete it, which is why a local frame can be used here.
    back.StopAllSounds();
    EXPECT_EQ(back.miniGame, nullptr);
    EXPECT_TRUE(frame.finished);
    EXPECT_EQ(frame.unloads, (std::vector<int>{3}));
    // No managers: nothing happens.
    delete back.effectsManager;
    // The null makes the calls below skip the manager. From here on the fixture's effects pointer
    // refers to a deleted object and must not be read.
    back.effectsManager = nullptr;
    back.PlaySound(L"X", 1.0f, 0.0f, 1);
    back.StopAllSoundEffects();
}

TEST_F(BackTips, GameTextOpensTheTipDialogs) {
    struct SCase {
        const wchar_t* key;
        std::wstring shown;
        size_t sounds;
    };
    // A known key opens tips2_gp with the text found for it, and an empty key opens tips_gp with
    // its own page. A key whose text is empty or missing opens nothing and plays no sound.
    for (const SCase& c : {SCase{L"t", L"tips2_gp:T", 1}, SCase{L"", L"tips_gp:Look.", 1}, SCase{L"empty", L":", 0},
                           SCase{L"missing", L":", 0}}) {
        dialogs->Stop();
        effects->plays.clear();
        back.RunAction(Action(kVisible, kTopText, c.key), 0);
        EXPECT_EQ(Shown(), c.shown) << c.key;
        EXPECT_EQ(effects->plays.size(), c.sounds) << c.key;
        if (c.sounds) {
            EXPECT_TRUE(effects->plays[0].starts_with(L"I_Info 1.000000 0.000000 1"));
        }
    }
    dialogs->Stop();
    // Unlike ShowGameText, this takes the text itself and not a key, so "Plain" is shown as it is.
    back.ShowTip2(L"Plain");
    EXPECT_EQ(Shown(), L"tips2_gp:Plain");
    // Without the dialog manager nothing plays.
    g_dialogManager = nullptr;
    effects->plays.clear();
    back.ShowGameText(L"t");
    back.ShowTip2(L"Plain");
    EXPECT_TRUE(effects->plays.empty());
}

// ---- routed operations and numbered objects

TEST_F(BackSounds, NumberedObjectsAreCollectedInclusively) {
    struct SCase {
        int first, last;
        std::vector<int> found;
    };
    // S_1 .. S_3 are entries 3 .. 5 and there is no S_4 or above; a last bound not above the first means 1000.
    for (const SCase& c : {SCase{1, 3, {3, 4, 5}}, SCase{-2, 2, {3, 4}}, SCase{5, 5, {}}, SCase{2, 1, {4, 5}},
                           SCase{3, 3, {5}}}) {
        // The leftover 99 shows that the vector is cleared before collecting. For bounds 2 and 1
        // the search runs from 2 to 1000 and finds S_2 and S_3, entries 4 and 5; for -2 to 2 the
        // numbers without an object are skipped.
        std::vector<int> found{99};
        back.CollectNumberedObjects(L"S_", c.first, c.last, found);
        EXPECT_EQ(found, c.found) << c.first << " " << c.last;
    }
    std::vector<int> triggers;
    back.CollectNumberedObjects(L"T_", 4, 4, triggers);
    EXPECT_EQ(triggers, (std::vector<int>{6})) << "4 to 1000, found by trigger name";
}

TEST_F(BackSounds, VisibleMaskTouchesEveryNumberedObject) {
    // The objects are enabled first so that the 0 written by the mask is visible. par_i3 and
    // par_i4 carry the first and last number, par_i1 the value.
    for (int i : {3, 4, 5}) back.entries[static_cast<size_t>(i)].enabled = 1;
    SActionInfo a = Action(kVisibleMask, kObj, L"S_");
    a.par_i1 = 0;
    a.par_i3 = 1;
    a.par_i4 = 3;
    back.RunAction(a, 0);
    for (int i : {3, 4, 5}) EXPECT_EQ(back.entries[static_cast<size_t>(i)].enabled, 0) << i;
    // A <Visible Type="Obj"> action with an alpha word and no back or region fades this scene's object in.
    SActionInfo v = Action(kVisible, kObj, L"S_1", L"alpha+");
    v.par_i1 = 1;
    back.RunAction(v, 0);
    // The object is enabled at once, while the fade that brings it in is still waiting in
    // alphaFades.
    EXPECT_EQ(back.entries[3].enabled, 1);
    ASSERT_EQ(back.alphaFades.size(), 1u);
    EXPECT_EQ(back.alphaFades[0].index, 3);
    EXPECT_EQ(back.alphaFades[0].direction, 0);
}

namespace {

// A level that records the region forms it is asked for.
class CRouteLevel : public CListBack {
public:
    using CListBack::CListBack;
    void SetObjectVisibleIn(const wchar_t* region, const wchar_t* name, int value, const wchar_t*, int) override {
        calls.push_back(std::wstring(L"visible ") + region + L" " + name + L" " + std::to_wstring(value));
    }
    bool IsObjectEnabledIn(const wchar_t* region, const wchar_t* name) override {
        calls.push_back(std::wstring(L"enabled ") + region + L" " + name);
        return true;
    }
    int RunActionListIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo*, int) override {
        calls.push_back(std::wstring(L"list ") + region + L" " + name + L" " + std::to_wstring(phase));
        return 1;
    }
};

} // namespace

TEST_F(BackSounds, RegionFormsGoToTheParent) {
    CRouteLevel level(env.core.get());
    EXPECT_FALSE(back.IsObjectEnabledIn(L"", L"S_1")) << "no parent";
    back.parent = &level;
    SActionInfo v = Action(kVisible, kObj, L"S_Door");
    // The region's name travels in par4 for a visibility action but in par3 for the list action
    // below. The phase is handed on unchanged, hence the 2 at the end of the list call.
    v.par4 = L"reg";
    v.par_i1 = 1;
    back.RunAction(v, 0);
    SActionInfo e = Action(kRun, 14, L"list");
    e.par3 = L"other";
    back.RunAction(e, 2);
    // Even an empty region name is passed to the parent, which leaves two spaces in the recorded
    // line. Without a parent the same call answered false.
    EXPECT_TRUE(back.IsObjectEnabledIn(L"", L"S_1"));
    EXPECT_EQ(level.calls, (std::vector<std::wstring>{L"visible reg S_Door 1", L"list other list 2", L"enabled  S_1"}));
    // The level is a local and dies before the fixture's scene, so the link is cut here.
    back.parent = nullptr;
}
