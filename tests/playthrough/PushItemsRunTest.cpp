// The first scene's things to pick up, played as a person plays them on the program's own frame loop with input
// events only: a new player finds the key through the item window and eight more things straight into the
// panel's row, pages the row (each page laid out whole between the panel's side pieces, its first slot taking
// a click), takes the red book, puts it back with a right click and then onto its shelf, opens
// the chest above the panel and looks at the arch to the puzzle hall. The window is closed and the program
// started again in the same folder: the row, the shelf and the finds are as they were.
#include "Interface/GamePanel.h"
#include "PlaythroughRun.h"

namespace {

constexpr SPoint kChest{114, 496}, kBook{275, 560}, kShelf{110, 245}, kHall{736, 420}, kHallDoorway{140, 380};
constexpr SPoint kPageLeft{163, 704}, kPageRight{861, 704};
// The row's window between the panel's side pieces, and half a slot's width (window pixels).
constexpr float kWindowLeft = 186.0f, kWindowRight = 838.0f, kSlotHalf = 40.0f;
constexpr SPoint kFirstSlotLeft{196, 702};

struct SThing {
    const wchar_t* item;
    SPoint at;
};
// The eight things that go straight into the row, in the order they are picked up.
constexpr SThing kThings[] = {
    {L"Lamp", {765, 555}},   {L"Rope", {595, 585}},  {L"Hammer", {235, 614}}, {L"Lens", {540, 505}},
    {L"Cloth", {720, 610}},  {L"Bottle", {412, 470}}, {L"Ring", {475, 613}},  {L"Shell", {618, 242}},
};

class PushItemsRun : public Playthrough {
protected:
    static CGamePanel* Panel() { return GetGamePanel(); }
    static int RowCount() { return Panel() ? Panel()->GetItemCount() : -1; }
    static int FirstShown() { return Panel() ? Panel()->GetFirstVisible() : -1; }
    static bool Holds(const wchar_t* name) { return Panel() && Panel()->IsCursorItem(name); }
    static int SceneMode() {
        auto* s = dynamic_cast<CBaseBack*>(Scene(L"Back_S1.xml"));
        return s ? s->GetActiveMode() : -1;
    }
    // The row at rest: each slot of the page lies whole in the window between the panel's side pieces
    // (clear of the arrows on them), and every slot paged out of view lies wholly under a side piece.
    static bool RowLaidOut() {
        CGamePanel* panel = Panel();
        if (!panel) return false;
        const int first = panel->GetFirstVisible();
        for (int j = 0; j < panel->GetItemCount(); ++j) {
            const SInventoryItem& item = panel->GetItem(j);
            if (item.slot.x != item.target.x) return false;
            const float left = item.slot.x + 512.0f - kSlotHalf, right = item.slot.x + 512.0f + kSlotHalf;
            const bool shown = j >= first && j < first + 7;
            const bool inWindow = left >= kWindowLeft && right <= kWindowRight;
            const bool underSide = right <= kWindowLeft || left >= kWindowRight;
            if (shown ? !inWindow : !underSide) return false;
        }
        return true;
    }
    static bool Shown(const wchar_t* model) {
        CBaseLevel* s = Scene(L"Back_S1.xml");
        return s && s->IsObjectEnabledIn(L"", model);
    }
    void RightClickAt(const std::string& what, SPoint p) {
        script.Do("move to " + what, [p] { Move(p.x, p.y); });
        script.Wait(3);
        script.Do("right press on " + what, [p] { Button(true, p.x, p.y, SDL_BUTTON_RIGHT); });
        script.Wait(1);
        script.Do("right release on " + what, [p] { Button(false, p.x, p.y, SDL_BUTTON_RIGHT); });
        script.Wait(2);
    }
};

TEST_F(PushItemsRun, NineThingsPagedAHeldBookAndTheRowKeptAcrossAQuit) {
    kvrcore::CDebugCapture log;

    // ---- first start: a new player, the intro, the keeper's words above the panel.
    script.Until("the first-name screen", [] {
        return g_screen == SCREEN_NAME_FIRST && MenuIdle(GetUserNameMenu());
    }, 40000);
    script.Do("type the name", [] { Text("Mira"); });
    script.Wait(3);
    ClickAt("OK", kNameOk);
    EnterFromMainMenu(kMainStory);
    script.Until("the intro", [] { return InMode(LOGIC_MODE_ROLIK); }, 600);
    script.Wait(30);
    ClickAt("the intro's screen (skip)", kNeutral);
    WaitScene(L"Back_S1.xml");
    script.Wait(60);
    Shot("s1_words");
    ClickAt("the words", kWords);
    script.Wait(30);
    ClickAt("the words' second page", kWords);
    script.Wait(150);

    // The key comes through the item window, which a click closes.
    ClickAt("the key", kKey);
    script.Until("the key found", [] { return g_profile.FindCounter(L"Key") > 0; }, 120);
    script.Wait(60);
    ClickAt("the item window's OK", kItemOk);
    script.Until("the key in the row", [] { return RowCount() == 1; }, 120);
    script.Wait(30);
    // Eight more things, each straight into the row.
    for (const SThing& t : kThings) {
        const std::string name = kvrcore::WideToUtf8(t.item);
        ClickAt("the " + name, t.at);
        script.Until("the " + name + " in the row", [t] {
            return Done(L"click", (std::wstring(L"S1_") + t.item).c_str()) && g_profile.FindCounter(t.item) > 0;
        }, 120);
    }
    int firstShownAtNine = -1;
    script.Until("nine in the row", [] { return RowCount() == 9; }, 120);
    script.Do("note the page", [&] { firstShownAtNine = FirstShown(); });
    // The row pages: back to the key, then forward to the last seven again.
    script.Until("the last seven laid out", [] { return RowLaidOut(); }, 60);
    ClickAt("the row's left arrow", kPageLeft);
    script.Until("the first page", [] { return FirstShown() == 0; }, 60);
    script.Until("the first seven laid out", [] { return RowLaidOut(); }, 60);
    Shot("s1_row_first_page");
    // The first slot is whole and takes a click: the key onto the cursor, and a right click puts it back.
    ClickAt("the first slot's left part", kFirstSlotLeft);
    script.Until("the key held", [] { return Holds(L"Key"); }, 30);
    RightClickAt("the wall (puts the key back)", kNeutral);
    script.Until("the key back in its slot", [] {
        return !Holds(L"Key") && Panel()->GetItem(0).state == 1 && RowLaidOut();
    }, 120);
    ClickAt("the row's right arrow", kPageRight);
    script.Until("the last page", [] { return FirstShown() == 2; }, 60);

    // The red book: taken onto the cursor, put back with a right click, taken again and shelved.
    ClickAt("the book", kBook);
    script.Until("the book held", [] { return Holds(L"Book") && !Shown(L"S_Book"); }, 60);
    RightClickAt("the wall (puts the book back)", kNeutral);
    script.Until("the book back in its place", [] {
        return !Holds(L"Book") && Panel() && !Panel()->IsReturnFlying() && Shown(L"S_Book");
    }, 120);
    bool bookShelvedEarly = true;
    script.Do("note the shelf", [&] { bookShelvedEarly = Done(L"spush", L"Book") || Shown(L"S_Shelf_book"); });
    ClickAt("the book again", kBook);
    script.Until("the book held again", [] { return Holds(L"Book"); }, 60);
    ClickAt("the shelf", kShelf);
    script.Until("the book on the shelf", [] { return Done(L"spush", L"Book") && Shown(L"S_Shelf_book"); }, 120);
    script.Wait(30);

    // The chest above the panel opens the mini-game frame; its button closes it.
    ClickAt("the chest", kChest);
    script.Until("the mini-game frame", [] { return SceneMode() == 1; }, 120);
    script.Wait(40);
    ClickAt("the frame's close button", kFrameClose);
    script.Until("the frame closed", [] { return SceneMode() == 0; }, 120);
    // Over the arch the cursor shows the way out.
    script.Do("move over the arch", [] { Move(kHall.x, kHall.y); });
    script.Until("the way-out cursor", [] { return Panel() && Panel()->GetCursorMode() == 6; }, 30);
    Shot("s1_all_found");
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(firstShownAtNine, 2) << "with nine held, the row shows the last seven";
    EXPECT_FALSE(bookShelvedEarly) << "putting the book back does not shelve it";

    // Closing the window saved the nine things and the shelved book.
    {
        CPlayerProfile saved = SavedProfile(L"Mira");
        EXPECT_GT(saved.FindCounter(L"Key"), 0);
        for (const SThing& t : kThings) EXPECT_GT(saved.FindCounter(t.item), 0) << kvrcore::WideToUtf8(t.item);
    }

    // ---- second start in the same folder: the same row, the book still on the shelf, the finds gone.
    script = runtest::CScript();
    EnterFromMainMenu(kMainStory);
    WaitScene(L"Back_S1.xml");
    int rowAfterResume = -1, firstAfterResume = -1;
    bool shelfAfterResume = false, thingsGoneAfterResume = false;
    script.Do("note the scene", [&] {
        rowAfterResume = RowCount();
        firstAfterResume = FirstShown();
        shelfAfterResume = Shown(L"S_Shelf_book");
        thingsGoneAfterResume = !Shown(L"S_Lamp") && !Shown(L"S_Shell") && !Shown(L"S_Book");
    });
    // The arch leads to the puzzle hall, and the hall's doorway back.
    ClickAt("the arch", kHall);
    WaitScene(L"Back_S2.xml");
    Shot("s1_puzzle_hall");
    ClickAt("the hall's doorway", kHallDoorway);
    WaitScene(L"Back_S1.xml");
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_EQ(rowAfterResume, 9);
    EXPECT_EQ(firstAfterResume, 2);
    EXPECT_TRUE(shelfAfterResume);
    EXPECT_TRUE(thingsGoneAfterResume);
    EXPECT_EQ(shotsSaved, 4);
    ExpectOnlyExplainedLog(log);
}

} // namespace
