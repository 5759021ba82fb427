// The video gallery: entries unlocked by the seen list, page wrap, playback through cut-scene doubles (the
// chained ending with the profile untouched, the menu sounds after a failed start), the developer keys and
// the main menu drawing only the video while one plays.
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "AppConfig.h"
#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Interface/MainMenu.h"
#include "Interface/VideoMenu.h"
#include "KVRGame/TextManager.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// DirectInput scan codes, the form in which InjectKey is given its keys below.
constexpr int kDikF1 = 0x3B, kDikEnd = 0xCF;
// Centres of the controls in the form that SetUp builds, so a change there must be repeated here.
// The play button has X 700 and W 100, which gives 750; the arrows have Y 672 and H 28, which
// gives 686; the close button at 782, 104 with size 40 by 36 gives 802, 122.
constexpr int kPlayX = 750, kArrowY = 686, kLeftX = 432, kRightX = 592, kCloseX = 802, kCloseY = 122;

// Design y of a row's play button: every row stands at the first and is moved down to its place.
int RowY(int row) {
    // 170 is the Y of the row controls in the form and 26 is half their height of 52; the rest is
    // the shift the gallery gives the row. Row 0 gives 206, row 1 gives 268 and row 5 gives 516.
    return 170 + 26 + 10 + 62 * row;
}

// What the doubles and the main menu did, in order.
struct SJournal {
    // One list shared by the cut-scene doubles, the maker and the main menu double, so a test can
    // compare the order of calls between them and not just their presence.
    std::vector<std::wstring> calls;
    // Matches a whole entry, so the text must be spelled as the double writes it, with the name
    // after the verb.
    bool Has(const std::wstring& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    size_t Count(const std::wstring& call) const { return std::count(calls.begin(), calls.end(), call); }
};

// A cut-scene that lasts a number of updates.
class CRolikDouble : public CBaseRolik {
public:
    // The journal is kept by reference and must outlive the double. `prepared` is the result
    // Prepare will give: 1 lets the video start, 0 makes the start fail.
    CRolikDouble(kvrgame::CGameCore* core, const std::wstring& name, const std::wstring& file,
                 SJournal& journal, int prepared)
        : CBaseRolik(core, name.c_str(), file.c_str()), journal(journal), prepared(prepared) {}
    int Prepare(unsigned long) override {
        // Logged before the result is returned, so a failed Prepare leaves its entry too and a
        // missing Start after it shows where the chain broke.
        journal.calls.push_back(L"Prepare " + GetName());
        return prepared;
    }
    int Start() override {
        journal.calls.push_back(L"Start " + GetName());
        return 1;
    }
    // The time step is ignored and nothing is logged: the length is counted in calls, and exact
    // journal comparisons do not depend on how many updates were run.
    long Update(float, kvrgame::CMouseCursor*) override {
        ++frames;
        return 0;
    }
    long Render() override {
        // Draws nothing and only leaves an entry, so any draw call counted while this video plays
        // comes from somewhere else.
        journal.calls.push_back(L"Render " + GetName());
        return 0;
    }
    // True from the third update on, and it stays true if more updates follow.
    bool IsFinished() const override { return frames >= 3; }
    void UnPause() override { journal.calls.push_back(L"UnPause " + GetName()); }
    SJournal& journal;
    int prepared;
    int frames = 0;
};

// The last part of the ending; it reads its description when made (not built here: logged).
class CFinalDouble : public CRolikFinal {
public:
    // Derives from CRolikFinal rather than CBaseRolik, because the maker is asked for the last
    // part with its `final` flag set and the gallery starts that part through Replay.
    CFinalDouble(kvrgame::CGameCore* core, const std::wstring& name, const std::wstring& file,
                 SJournal& journal)
        : CRolikFinal(core, name.c_str(), file.c_str()), journal(journal) {}
    int Prepare(unsigned long) override {
        journal.calls.push_back(L"Prepare " + GetName());
        return 1;
    }
    // Kept apart from Replay in the journal: the ending test would show a "Start rolik_03_03"
    // entry if the gallery took this path for the last part.
    int Start() override {
        journal.calls.push_back(L"Start " + GetName());
        return 1;
    }
    int Replay() override {
        journal.calls.push_back(L"Replay " + GetName());
        return 1;
    }
    long Update(float, kvrgame::CMouseCursor*) override {
        ++frames;
        return 0;
    }
    long Render() override { return 0; }
    bool IsFinished() const override { return frames >= 3; }
    SJournal& journal;
    int frames = 0;
};

// Main menu whose sound switches only write to the journal. The base versions are not called, so
// the entries show when the gallery silences the menu and when it brings the sounds back.
class CSoundsMainMenu : public CMainMenu {
public:
    CSoundsMainMenu(kvrgame::CGameCore* core, SJournal& journal) : CMainMenu(core), journal(journal) {}
    void StartSounds() override { journal.calls.push_back(L"StartSounds"); }
    void StopSounds() override { journal.calls.push_back(L"StopSounds"); }
    SJournal& journal;
};

// Fixture with a gallery of eight rows, its texts, a journalling main menu and a maker that hands
// out doubles in place of real cut-scenes. Tests set g_profile.seenCutScenes first, then call
// Open, then Click.
class VideoMenu : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        std::string rows;
        // Builds the controls for rows 01 to 08; the two-digit names are the ones the tests look
        // up, such as L_rolikName_01. The placeholder text "row" lets a test see that the gallery
        // has put its own text there.
        for (int i = 1; i <= 8; ++i) {
            char row[400];
            // snprintf cuts whatever does not fit into the buffer, which would leave broken XML,
            // so a longer row template needs a larger array.
            std::snprintf(row, sizeof row,
                          R"(<Label Name="L_rolikName_%02d" X="330" Y="170" W="360" H="52" Text="row"/>
                             <Button Name="B_play_%02d" X="700" Y="170" W="100" H="52" Text="play"/>)",
                          i, i);
            rows += row;
        }
        // The subtitle and page number labels get no text here, so what the tests read from them
        // was written by the gallery. DefaultKeyText names the text group defined below.
        AddForm(L"Data\\Interface\\VideoMenu.xml",
                R"(<Form DefaultKeyText="k_video" Font="DejaVuSans.ttf"><GUI>
            <Label Name="L_title" X="312" Y="104" W="400" H="36" Text="Videos"/>
            <Label Name="L_podzagolovok" X="312" Y="140" W="400" H="30"/>
            <Button Name="B_close" X="782" Y="104" W="40" H="36" Text="X"/>
            <Label Name="L_nomer_stranici" X="472" Y="672" W="80" H="28"/>
            <Button Name="B_left" X="402" Y="672" W="60" H="28" Text="L"/>
            <Button Name="B_right" X="562" Y="672" W="60" H="28" Text="R"/>)" +
                    rows + "</GUI></Form>");
        // Holds one heading for each of the three pages, and titles for two entries, keyed by the
        // entry's name: "1" for Rolik1.xml and "demon_gnev_start" for the second entry of the
        // second page.
        AddForm(L"DataLoc\\VideoTexts.xml", R"(<Texts><Group Name="k_video">
            <Text Key="t_roliki" Value="Story"/><Text Key="t_start" Value="Starts"/><Text Key="t_death" Value="Deaths"/>
            <Text Key="1" Value="The arrival"/><Text Key="demon_gnev_start" Value="Wrath"/></Group></Texts>)");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // gallery without its texts or form.
        ASSERT_EQ(core->GetTextManager()->Load(L"DataLoc\\VideoTexts.xml"), 1);
        // The gallery's sound calls reach the journal through this global, so the double has to be
        // in place before a video is started.
        g_mainMenu = std::make_unique<CSoundsMainMenu>(core.get(), journal);
        g_videoMenu = std::make_unique<CVideoMenu>(core.get());
        ASSERT_EQ(g_videoMenu->LoadFromFile(L"Data\\Interface\\VideoMenu.xml"), 1);
        // The lambda captures the fixture and writes to its journal, so the gallery may call it
        // only while the fixture is alive.
        Gallery().SetRolikMaker([this](kvrgame::CGameCore* c, const std::wstring& name,
                                       const std::wstring& file, bool final) -> std::unique_ptr<CBaseRolik> {
            // Written before the double is built, so "Make" comes ahead of "Prepare" for the same
            // part. The file name is part of the entry, and " final" marks the last part of the
            // ending.
            journal.calls.push_back(L"Make " + name + L" " + file + (final ? L" final" : L""));
            if (final) return std::make_unique<CFinalDouble>(c, name, file, journal);
            // `failing` is read when the video is made, not when the gallery is set up, so a test
            // can change it between two clicks. It is keyed by file name; the final double ignores
            // it.
            return std::make_unique<CRolikDouble>(c, name, file, journal, failing.count(file) ? 0 : 1);
        });
    }
    void TearDown() override {
        // Cleared ahead of the base TearDown, because this still needs `core`.
        core->GetTextManager()->ReleaseContents();
        // The configuration is global, so a flag left on by the developer key test would carry
        // over into the next test.
        g_config.cheatOn = 0;
        CMenusTest::TearDown();
    }
    CVideoMenu& Gallery() { return *GetVideoMenu(); }
    // Show takes the seen list into the entries, so the profile must be filled in beforehand.
    // Running until idle finishes the fade-in, so that the clicks that follow meet a fully opened
    // gallery.
    void Open() {
        Gallery().Show();
        NoInput();
        RunUntilIdle(Gallery());
    }
    // Runs exactly one update with the button pressed and then clears the input, so one click
    // cannot act again in later updates.
    void Click(int x, int y) {
        ClickAt(x, y);
        Gallery().Update(0.05f, cursor.get());
        NoInput();
    }
    // Updates until no video plays (or a guard).
    int PlayThrough() {
        // Three parts of three updates each stay far below the guard of 50. The guard keeps a
        // video that never ends from hanging the run, so callers check the journal afterwards.
        int n = 0;
        while (Gallery().IsPlaying() && n < 50) {
            Gallery().Update(0.05f, cursor.get());
            ++n;
        }
        return n;
    }

    SJournal journal;
    // File names whose doubles fail in Prepare.
    std::set<std::wstring> failing;
};

TEST_F(VideoMenu, SeenCutScenesUnlockTheirEntriesByExactName) {
    // Two of the four names match an entry: Rolik1.xml on the first page and demon_gnev_start.xml
    // on the second. The other two show that neither different letter case nor a path in front of
    // the name counts as a match.
    g_profile.seenCutScenes = {L"Rolik1.xml", L"FEEDBACK_01.xml", L"demon_gnev_start.xml", L"..\\Rolik1.xml"};
    EXPECT_EQ(Gallery().GetVisible(), 0) << "hidden after load";
    Open();
    EXPECT_EQ(Gallery().GetVisible(), 1);
    EXPECT_EQ(Gallery().GetPage(), 0);
    int unlocked = 0;
    for (int p = 0; p < CVideoMenu::kPages; ++p)
        for (int i = 0; i < CVideoMenu::GetPageSize(p); ++i) {
            unlocked += Gallery().GetEntry(p, i).unlocked;
            // Right after Show the stored flag and the live query must agree for every entry;
            // further down they are made to differ.
            EXPECT_EQ(Gallery().IsSeen(p, i), Gallery().GetEntry(p, i).unlocked == 1) << p << " " << i;
        }
    EXPECT_EQ(unlocked, 2);
    // Page before the first, page after the last, one past the end of two pages, and a negative
    // index. The query must answer false for these and not read outside its tables.
    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, 8}, {1, 7}, {2, -1}};
    for (auto [p, i] : outside) EXPECT_FALSE(Gallery().IsSeen(p, i)) << p << " " << i;
    // The query reads the list as it is now; the entries keep what the last Show found.
    g_profile.seenCutScenes.push_back(L"rolik_03_01.xml");
    EXPECT_TRUE(Gallery().IsSeen(0, 5));
    EXPECT_EQ(Gallery().GetEntry(0, 5).unlocked, 0);
    EXPECT_EQ(Gallery().GetEntry(0, 0).unlocked, 1);
    EXPECT_EQ(Gallery().GetEntry(0, 1).unlocked, 0) << "names are compared exactly";
    EXPECT_EQ(Gallery().GetEntry(1, 1).unlocked, 1);
    EXPECT_EQ(CVideoMenu::GetPageSize(0) + CVideoMenu::GetPageSize(1) + CVideoMenu::GetPageSize(2), 22);

    // A locked row's button is not updated: a click on it plays nothing.
    Click(kPlayX, RowY(1));
    EXPECT_FALSE(Gallery().IsPlaying());
    // Nothing was even made, so the click was dropped before the maker was reached.
    EXPECT_TRUE(journal.calls.empty());
    // An unlocked row plays its cut-scene and silences the menu.
    Click(kPlayX, RowY(0));
    EXPECT_TRUE(Gallery().IsPlaying());
    // StopSounds follows Start, so the menu goes silent only once the video has really started.
    // The failed start test relies on this order.
    EXPECT_EQ(journal.calls,
              (std::vector<std::wstring>{L"Make 1 Rolik1.xml", L"Prepare 1", L"Start 1", L"StopSounds"}));
}

TEST_F(VideoMenu, PagesWrapAndShowTheirTexts) {
    Open();
    // The two label pointers are kept across all page changes, so the gallery must rewrite these
    // children and not replace them.
    auto* number = Gallery().GetChild(L"L_nomer_stranici");
    auto* subtitle = Gallery().GetChild(L"L_podzagolovok");
    EXPECT_EQ(number->GetText(), L"1");
    EXPECT_EQ(subtitle->GetText(), L"Story");
    EXPECT_EQ(Gallery().GetChild(L"L_rolikName_01")->GetText(), L"The arrival");
    const struct {
        int x, page;
        const wchar_t *number, *subtitle;
    } steps[] = {{kLeftX, 2, L"3", L"Deaths"},
                 {kRightX, 0, L"1", L"Story"},
                 {kRightX, 1, L"2", L"Starts"},
                 {kRightX, 2, L"3", L"Deaths"},
                 {kRightX, 0, L"1", L"Story"}};
    for (const auto& s : steps) {
        Click(s.x, kArrowY);
        EXPECT_EQ(Gallery().GetPage(), s.page);
        EXPECT_EQ(number->GetText(), s.number);
        EXPECT_EQ(subtitle->GetText(), s.subtitle);
    }
    // Moves from page 0 to page 1, where the second row is demon_gnev_start, so the same label
    // that served the first page now reads "Wrath".
    Click(kRightX, kArrowY);
    EXPECT_EQ(Gallery().GetChild(L"L_rolikName_02")->GetText(), L"Wrath");
    // A new visit starts on the first page; the close button fades the gallery out.
    Gallery().Show();
    // Checked straight after Show and before any update, so the page is reset by Show itself and
    // not by the fade.
    EXPECT_EQ(Gallery().GetPage(), 0);
    NoInput();
    RunUntilIdle(Gallery());
    Click(kCloseX, kCloseY);
    // A single update after the click only begins the fade; the gallery becomes invisible when the
    // fade has run out.
    EXPECT_EQ(Gallery().GetState(), MENU_STATE_CLOSING);
    RunUntilIdle(Gallery());
    EXPECT_EQ(Gallery().GetVisible(), 0);
}

TEST_F(VideoMenu, TheEndingPlaysItsThreePartsAndLeavesTheProfileAlone) {
    // Only the first part is in the seen list. Parts two and three follow by chaining and need no
    // entry of their own there.
    g_profile.seenCutScenes = {L"rolik_03_01.xml"};
    // Known values for everything that a real ending could change, so that any write during the
    // playback shows up below.
    g_profile.resumeStep = L"Step_004";
    g_storyCompletions = 0;
    g_bonusUnlocked = 0;
    Open();
    Click(kPlayX, RowY(5));
    ASSERT_TRUE(Gallery().IsPlaying());
    PlayThrough();
    // The whole sequence is compared: the sounds stop once after the first part starts, stay off
    // between the parts and return once after the last. The last part is prepared and then
    // replayed, not started.
    EXPECT_EQ(journal.calls,
              (std::vector<std::wstring>{L"Make rolik_03_01 rolik_03_01.xml", L"Prepare rolik_03_01",
                                         L"Start rolik_03_01", L"StopSounds",
                                         L"Make rolik_03_02 rolik_03_02.xml", L"Prepare rolik_03_02",
                                         L"Start rolik_03_02", L"Make rolik_03_03 rolik_03_03.xml final",
                                         L"Prepare rolik_03_03", L"Replay rolik_03_03", L"StartSounds"}));
    EXPECT_EQ(g_profile.resumeStep, L"Step_004");
    EXPECT_EQ(g_storyCompletions, 0);
    EXPECT_EQ(g_bonusUnlocked, 0);
    // The chained parts were not added to the seen list.
    EXPECT_EQ(g_profile.seenCutScenes, std::vector<std::wstring>{L"rolik_03_01.xml"});
}

TEST_F(VideoMenu, MenuSoundsStayOnOrComeBackWhenAVideoCannotPlay) {
    g_profile.seenCutScenes = {L"Rolik1.xml", L"rolik_03_01.xml"};
    Open();
    {
        // The capture lives only in this block, so the error looked for belongs to the failed
        // start and not to the ending below.
        kvrcore::CDebugCapture log;
        failing = {L"Rolik1.xml"};
        Click(kPlayX, RowY(0));
        EXPECT_FALSE(Gallery().IsPlaying());
        EXPECT_FALSE(journal.Has(L"StopSounds")) << "the music keeps playing";
        EXPECT_TRUE(log.Has(L"Load rolik Rolik1.xml", kvrcore::EDebugMark::Error));
    }
    // A chained part that fails ends the ending early, with the menu sounds back.
    failing = {L"rolik_03_02.xml"};
    Click(kPlayX, RowY(5));
    ASSERT_TRUE(Gallery().IsPlaying());
    PlayThrough();
    // The failed click above added no entry, so the single stop comes from the first part of the
    // ending and the single start from its early end.
    EXPECT_EQ(journal.Count(L"StopSounds"), 1u);
    EXPECT_EQ(journal.Count(L"StartSounds"), 1u);
    EXPECT_FALSE(journal.Has(L"Start rolik_03_02"));
    // After the second part fails the chain is dropped, and the last part is never made.
    EXPECT_FALSE(journal.Has(L"Make rolik_03_03 rolik_03_03.xml final"));
}

TEST_F(VideoMenu, ExitDialogNoResumesThePlayingVideo) {
    g_profile.seenCutScenes = {L"Rolik1.xml"};
    Open();
    Gallery().ResumeVideo(); // nothing playing: nothing to resume
    Click(kPlayX, RowY(0));
    g_videoMenu->ResumeVideo();
    EXPECT_TRUE(journal.Has(L"UnPause 1"));
    EXPECT_TRUE(Gallery().IsPlaying()) << "the video goes on";
}

TEST_F(VideoMenu, DeveloperKeysUnlockEveryEntry) {
    Open();
    // The pass without the cheat flag must come first: entries unlocked by the other pass would
    // stay unlocked and spoil its check.
    for (bool cheat : {false, true}) {
        SCOPED_TRACE(cheat);
        g_config.cheatOn = cheat ? 1 : 0;
        // F1 goes down one input frame ahead of End, so it is already held when End is pressed.
        core->GetInput()->InjectKey(kDikF1, true);
        EndInputFrame();
        core->GetInput()->InjectKey(kDikEnd, true);
        EndInputFrame();
        Gallery().Update(0.05f, cursor.get());
        // Both keys are released before the next pass, so that pass begins with a fresh press.
        core->GetInput()->InjectKey(kDikEnd, false);
        core->GetInput()->InjectKey(kDikF1, false);
        EndInputFrame();
        // The two entries sit on different pages while the first page is shown, so the keys must
        // reach beyond the visible rows.
        EXPECT_EQ(Gallery().GetEntry(2, 6).unlocked, cheat ? 1 : 0);
        EXPECT_EQ(Gallery().GetEntry(0, 3).unlocked, cheat ? 1 : 0);
    }
}

TEST_F(VideoMenu, WhileAVideoPlaysTheMainMenuDrawsOnlyIt) {
    // The main menu's form (its background scene is missing, so its load fails after the form).
    AddForm(L"Data\\Interface\\MainMenu.xml", R"(<Form Font="DejaVuSans.ttf"><GUI>
        <Label Name="NameUser" X="40" Y="60" W="360" H="40" Text="Anna"/></GUI></Form>)");
    GetMainMenu()->Load(L"Data\\Interface\\MainMenu.xml", 9);
    g_profile.seenCutScenes = {L"Rolik1.xml"};
    Open();
    core->GetRender()->ResetDrawCallCount();
    g_mainMenu->Render();
    EXPECT_GT(core->GetRender()->GetDrawCallCount(), 0u) << "the menu and the gallery are drawn";
    Click(kPlayX, RowY(0));
    core->GetRender()->ResetDrawCallCount();
    g_mainMenu->Render();
    // The double's Render issues no draw call, so a count of zero means that neither the menu nor
    // the gallery drew anything.
    EXPECT_EQ(core->GetRender()->GetDrawCallCount(), 0u);
    // Proves that the main menu's Render passed the call on to the video, and did so once; a zero
    // draw count alone would also fit a menu that draws nothing.
    EXPECT_EQ(journal.Count(L"Render 1"), 1u);
}

} // namespace
} // namespace menutest
