// The sample story played as a person plays it: the program's own start-up, menus and frame loop on the
// sample data, headless, driven by SDL input events only (mouse motion, clicks, keys, text) with a fixed frame
// time. A new player starts the story, the window is closed in the first scene, the program is started again
// in the same per-user folder and the story goes on from the save: the door, the lighthouse room, a puzzle
// from the way board, the clock that ends the episode, the mini-game frame, the final cut-scene, the main
// menu; then the bonus chapter to its end. State is only read, to check the checkpoints; a screenshot of each
// goes next to the test's output.
#include "Cutscenes/BaseRolik.h"
#include "Interface/ExtrasMenu.h"
#include "Interface/GamePanel.h"
#include "Interface/VideoMenu.h"
#include "PlaythroughRun.h"

namespace {

TEST_F(Playthrough, TheStoryFromANewPlayerToTheBonusChapterWithAQuitAndResume) {
    kvrcore::CDebugCapture log;

    // ---- first start: a new player, the intro, the first scene; the key is found, then the window closes.
    NewPlayerToTheFirstScene("Tess", "01_intro");
    Shot("02_first_scene");
    ClickAt("the key", kKey);
    script.Until("the key in the inventory", [] { return g_profile.FindCounter(L"Key") > 0; }, 120);
    script.Wait(60);
    ClickAt("the item window's OK (closes it)", kItemOk);
    script.Until("the item window closed", [] {
        return GetGamePanel() && GetGamePanel()->GetItemCount() == 1;
    }, 120);
    script.Wait(30);
    ASSERT_NO_FATAL_FAILURE(Play());

    // Closing the window saved the player in the middle of the first episode, the key in hand.
    ASSERT_TRUE(std::filesystem::exists(dir.Path(User("Users/Tess.dat"))));
    {
        CPlayerProfile saved = SavedProfile(L"Tess");
        EXPECT_EQ(saved.resumeStep, L"Step_003");
        EXPECT_GT(saved.FindCounter(L"Key"), 0);
        EXPECT_EQ(saved.bonusUnlocked, 0);
    }

    // ---- second start in the same folder: the guide's bonus pages are still out of reach in the extras; the
    // story resumes in the first scene with the key.
    script = runtest::CScript();
    int guidePagesBefore = -1, guidePagesAfter = -1;
    LookAtTheGuide(guidePagesBefore);
    EnterFromMainMenu(kMainStory);
    WaitScene(L"Back_S1.xml");
    bool keyAfterResume = false;
    script.Do("note the inventory", [&] { keyAfterResume = g_profile.FindCounter(L"Key") > 0; });
    // The coins refuse the first click; the candle is freed; the two vase pieces fill the list.
    ClickAt("the coins", kCoins);
    ClickAt("the coins again", kCoins);
    script.Until("the coins found", [] { return Done(L"find", L"Coins"); }, 120);
    ClickAt("the candle", kCandle);
    script.Until("the candle freed", [] { return Done(L"free", L"Candle"); }, 120);
    ClickAt("the vase's top", kVaseTop);
    ClickAt("the vase's body", kVaseBottom);
    script.Until("the vase whole", [] { return g_logicSave.GetPieceListState(L"hog", L"Vase") == 3; }, 120);
    // The key from the panel onto the door: the doorway leads to the lighthouse room and back.
    KeyThroughTheDoor();
    Shot("03_lighthouse_room");
    ClickAt("the way back", kLr1Back);
    WaitScene(L"Back_S1.xml");
    // The way board's books tile: the books puzzle, pushed in its order, wins and comes back.
    ClickAt("the books tile", kBooksTile);
    WaitScene(L"Back_11_MG04.xml");
    Shot("04_books_puzzle");
    for (int n : {5, 1, 4, 2, 3, 7, 6, 8}) ClickAt("book " + std::to_string(n), {215 + (n - 1) * 85, 500});
    WaitScene(L"Back_S1.xml");
    // The clock ends the episode; the mini-game frame is closed by its button.
    ClickAt("the clock", kClock);
    script.Until("the mini-game frame", [] { return InMode(LOGIC_MODE_MINIGAME); }, 600);
    script.Wait(40);
    Shot("05_minigame_frame");
    // The gallery's tiles by the player's seen list: the intro's is open, the ending's not yet.
    bool introTile = false, endingTileBefore = true, endingTileAfter = false, bonusEndTile = false;
    auto tile = [](int page, int index) { return GetVideoMenu() && GetVideoMenu()->IsSeen(page, index); };
    script.Do("note the gallery before the ending", [&] {
        introTile = tile(0, 0);
        endingTileBefore = tile(0, 5);
    });
    ClickAt("the frame's close button", kFrameClose);
    // The ending's first two parts end by themselves; the titles come last.
    script.Until("the final cut-scene", [] {
        return InMode(LOGIC_MODE_ROLIK) && Logic()->rolik && Logic()->rolik->GetName() == L"rolik_03_03";
    }, 900);
    script.Wait(19 * 30); // its titles take a click after 18 s
    Shot("06_final");
    ClickAt("the titles", kNeutral);
    bool bonusAtMenu = false;
    script.Until("the main menu after the story", [] { return g_screen == SCREEN_MAIN_MENU; }, 3000);
    script.Do("note the bonus", [&] {
        bonusAtMenu = g_profile.bonusUnlocked != 0;
        endingTileAfter = tile(0, 5);
    });
    // The win notice over the main menu, once.
    script.Until("the win notice", [] { return MenuIdle(GetWinMenu()); }, 600);
    Shot("07_win_notice");
    ClickAt("the notice's OK", kWinOk);
    // ---- the bonus chapter from the play menu, to its end.
    EnterFromMainMenu(kBonus);
    WaitScene(L"Back_B1.xml");
    Shot("08_bonus");
    ClickAt("the bonus coins", kBonusCoins);
    script.Until("the bonus coins found", [] { return Done(L"find", L"Coins"); }, 120);
    ClickAt("the bonus candle", kBonusCandle);
    script.Until("the bonus chapter's last clip", [] { return InMode(LOGIC_MODE_ROLIK); }, 600);
    script.Until("the main menu after the bonus chapter", [] { return g_screen == SCREEN_MAIN_MENU; }, 3000);
    script.Do("note the gallery after the bonus chapter", [&] { bonusEndTile = tile(2, 6); });
    LookAtTheGuide(guidePagesAfter);
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_TRUE(keyAfterResume) << "the key found before the quit is still in the inventory";
    EXPECT_TRUE(bonusAtMenu) << "the main story's end unlocked the bonus chapter";
    EXPECT_TRUE(introTile) << "the intro opened the gallery's first tile";
    EXPECT_FALSE(endingTileBefore) << "the ending's tile waits for the ending";
    EXPECT_TRUE(endingTileAfter) << "and opens once the story played it";
    EXPECT_TRUE(bonusEndTile) << "the bonus chapter's end opened its tile";
    EXPECT_EQ(guidePagesBefore, CExtrasMenu::kLockedPages) << "the bonus pages wait for the story's end";
    EXPECT_GT(guidePagesAfter, CExtrasMenu::kLockedPages) << "the story's end opened the guide's bonus pages";
    CPlayerProfile saved = SavedProfile(L"Tess");
    EXPECT_NE(saved.bonusUnlocked, 0);
    EXPECT_GT(shotsSaved, 0);
    ExpectOnlyExplainedLog(log);
}

} // namespace
