// The game panel's inventory row, the held item and the cursor images.
#include "unit/Interface/PanelEnv.h"

using namespace paneltest;

namespace {

// A scene object that can be held.
class CSceneThing : public kvrgame::CBaseGeometryObject {
public:
    explicit CSceneThing(kvrgame::CGameCore* core) : kvrgame::CBaseGeometryObject(core) {}
    // Counts the calls instead of drawing, which lets a test tell whether the panel or the scene
    // drew the held object.
    long Render() override {
        ++renders;
        return 0;
    }
    int renders = 0;
};

// Click points on the two paging arrows at the ends of the row, given in the coordinates that
// ClickAt takes.
constexpr float kLeftX = 120, kLeftY = 720;
constexpr float kRightX = 920, kRightY = 720;

} // namespace

TEST_F(PanelTest, AddingTwiceUnknownOrPastFiftyChangesNothing) {
    kvrcore::CDebugCapture log;
    EXPECT_EQ(panel->AddSimpleObject(L"Item01", L"start", 0, 0), 1);
    // The place is copied, not referenced, so it can be compared after the second call. That call
    // names another starting place, which must not move an item already in the row.
    const Vec3f at = panel->GetItem(0).current;
    EXPECT_EQ(panel->AddSimpleObject(L"Item01", L"p_menu", 0, 0), 0);
    EXPECT_EQ(panel->GetItemCount(), 1);
    EXPECT_FLOAT_EQ(panel->GetItem(0).current.x, at.x);
    EXPECT_EQ(panel->GetItem(0).state, 1);

    EXPECT_EQ(panel->AddSimpleObject(L"Nothing", L"start", 0, 0), 0);
    EXPECT_TRUE(log.Has(L"AddSimpleObject. No find predmet for logic Nothing"));

    // The names run past the limit on purpose. The first fifty are kept in order, so index 49
    // holds Item50, and the last page of seven starts at 50 - 7 = 43.
    for (int i = 1; i <= 55; ++i) g_profile.inventory.push_back({ItemName(i), 1});
    g_profile.inventory.push_back({L"Unknown", 1});
    panel->RestoreInventory();
    EXPECT_EQ(panel->GetItemCount(), 50);
    EXPECT_TRUE(log.Has(L"Too many items"));
    EXPECT_EQ(panel->GetFirstVisible(), 43);
    EXPECT_EQ(panel->GetItem(49).name, ItemName(50));
}

TEST_F(PanelTest, PagingWithEightAndTwentyItems) {
    for (int i = 1; i <= 8; ++i) g_profile.inventory.push_back({ItemName(i), 1});
    panel->RestoreInventory();
    EXPECT_EQ(panel->GetFirstVisible(), 1); // items 2 to 8
    // Targets are set as soon as the page changes, so they can be checked without an update, while
    // the items themselves still have to slide there.
    EXPECT_FLOAT_EQ(panel->GetItem(1).target.x, kSlotX);
    ClickAt(kRightX, kRightY);
    // Paging right on the last page changes nothing: 8 items less 7 slots makes 1 the highest
    // first index.
    EXPECT_EQ(panel->GetFirstVisible(), 1);
    ClickAt(kLeftX, kLeftY);
    // A page is seven items, and 1 - 7 is held at 0.
    EXPECT_EQ(panel->GetFirstVisible(), 0);
    EXPECT_FLOAT_EQ(panel->GetItem(0).target.x, kSlotX);

    for (int i = 9; i <= 20; ++i) panel->AddSimpleObject(ItemName(i).c_str(), L"start", 0, 0);
    // Adding an item pages to the end of the row: 20 - 7 = 13.
    EXPECT_EQ(panel->GetFirstVisible(), 13);
    panel->SetFirstVisible(0);
    ClickAt(kRightX, kRightY);
    EXPECT_EQ(panel->GetFirstVisible(), 7);
    ClickAt(kRightX, kRightY);
    // From 7 a full page would lead to 14, which is held at 13. Going left from there gives 13 - 7
    // = 6.
    EXPECT_EQ(panel->GetFirstVisible(), 13);
    ClickAt(kLeftX, kLeftY);
    EXPECT_EQ(panel->GetFirstVisible(), 6);

    // Paged to an item, or not.
    EXPECT_FLOAT_EQ(panel->GetItemPosition(ItemName(20), 0).x, kSlotX + 13 * kSpacing);
    EXPECT_EQ(panel->GetFirstVisible(), 6);
    // Item20 has index 19. With first index 6 it lies 13 slots along, beyond the visible row, and
    // the page stays. With the second argument 1 the panel pages to 13 first, and the item lands
    // in slot 6.
    EXPECT_FLOAT_EQ(panel->GetItemPosition(ItemName(20), 1).x, kSlotX + 6 * kSpacing);
    EXPECT_EQ(panel->GetFirstVisible(), 13);
    EXPECT_FLOAT_EQ(panel->GetItemPosition(ItemName(2), 1).x, kSlotX);
    // Paging towards an earlier item stops as soon as that item is the first one shown.
    EXPECT_EQ(panel->GetFirstVisible(), 1);
    // An unknown name gives the zero vector and is no error.
    const Vec3f none = panel->GetItemPosition(L"Nothing", 1);
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
}

TEST_F(PanelTest, RemovalKeepsFrameOrderAndPagesBack) {
    for (int i = 1; i <= 9; ++i) g_profile.inventory.push_back({ItemName(i), 1});
    panel->RestoreInventory();
    ASSERT_EQ(panel->GetFirstVisible(), 2);
    g_profile.inventory.clear();
    panel->TakeItemToCursor(ItemName(5).c_str(), nullptr);
    // Item05 is at index 4, page position 2; Item09 at index 8, position 6.
    panel->RemoveItem(ItemName(5).c_str());
    // Removing the held item empties the cursor right away, although its entry stays in the row
    // for now.
    EXPECT_TRUE(panel->IsCursorEmpty());
    panel->RemoveItem(ItemName(9).c_str());
    // State 2 marks an item on its way out. It keeps its index while it sinks, so the count stays
    // 9 after 0.2 s and drops to 7 within 0.4 s.
    EXPECT_EQ(panel->GetItem(4).state, 2);
    panel->Update(0.2f, nullptr);
    EXPECT_EQ(panel->GetItemCount(), 9);
    EXPECT_LT(panel->GetItem(4).current.z, kSlotZ); // sinking
    panel->Update(0.2f, nullptr);
    ASSERT_EQ(panel->GetItemCount(), 7);
    // Index 8 went first (page position 6: the entry of 8 mod 7 = 1 goes last), then index 4 (page position
    // 2: the entries after it move down, the entry of 4 goes last).
    const int expected[7] = {0, 1, 3, 4, 5, 1, 4};
    // Traced from 0 1 2 3 4 5 6: removing position 6 and appending 1 gives 0 1 2 3 4 5 1; removing
    // position 2 and appending 4 gives 0 1 3 4 5 1 4.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(panel->GetFrameIndex(k), expected[k]) << k;
    // With seven items left the row fits on one page, so the first index falls back from 2 to 0.
    EXPECT_EQ(panel->GetFirstVisible(), 0);
    EXPECT_EQ(panel->GetItem(4).name, ItemName(6));
    EXPECT_FLOAT_EQ(panel->GetItem(4).target.x, kSlotX + 4 * kSpacing);
    panel->Update(1.0f, nullptr);
    // The target was right at once, whereas the slot slides towards it and has arrived after a
    // second.
    EXPECT_FLOAT_EQ(panel->GetItem(4).slot.x, kSlotX + 4 * kSpacing);
}

TEST_F(PanelTest, ItemFromTheWindowFliesInForOneSecond) {
    const Vec3f from = panel->GetPredmetMenu()->GetItemPosition();
    EXPECT_FLOAT_EQ(from.z, 120.0f);
    panel->AddSimpleObject(L"Item01", L"p_menu", 0, 0);
    const SInventoryItem& item = panel->GetItem(0);
    // State 0 is the flight into the row, starting where the window shows its item. State 1 is an
    // item at rest in its slot.
    EXPECT_EQ(item.state, 0);
    EXPECT_FLOAT_EQ(item.current.x, from.x);
    EXPECT_FLOAT_EQ(item.current.z, from.z);
    panel->Update(0.5f, nullptr);
    // Half way along x, raised by a quarter of 4 x 0.35 x the distance.
    const float d = std::hypot(kSlotX - from.x, kSlotZ - from.z);
    EXPECT_NEAR(item.current.x, (from.x + kSlotX) / 2, 1e-3);
    // At half way the lift comes to 0.35 x the distance, so a flight of 100 units passes 35 units
    // above the straight line.
    EXPECT_NEAR(item.current.z, (from.z + kSlotZ) / 2 + 0.25f * 4 * d * 0.35f, 1e-3);
    EXPECT_FALSE(Sounding(L"Popadanie_obekta_na_igrovuyu_panel"));
    panel->Update(0.5f, nullptr);
    EXPECT_EQ(item.state, 1);
    EXPECT_FLOAT_EQ(item.current.x, kSlotX);
    EXPECT_TRUE(Sounding(L"Popadanie_obekta_na_igrovuyu_panel"));

    // The landing sound of the first item must be cleared, or the check on the second would find
    // it. An item added with "start" is in its slot at once and lands silently.
    Silence();
    panel->AddSimpleObject(L"Item02", L"start", 0, 0);
    panel->Update(1.0f, nullptr);
    EXPECT_FALSE(Sounding(L"Popadanie_obekta_na_igrovuyu_panel"));
}

TEST_F(PanelTest, TakingAnItemAndPuttingItBack) {
    AddItems(2);
    // Hover shows the panel text; a click asks the episode twice, then the item is held.
    Point(kSlotX + 10, kSlotZ);
    Quiet();
    panel->Update(0.1f, Cursor());
    EXPECT_EQ(Cursor()->GetHintText(), L"Text Item01");
    EXPECT_EQ(panel->GetItem(0).hovered, 1);
    Press(0);
    panel->Update(0.0f, Cursor());
    // The order counts: the panel fires the item's text event first and then asks whether the item
    // may go into the cursor.
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"FireEvent gpanel_mc_Text Item01 0 -1",
                                                        L"FireEvent gpanel_in_cursor_Item01 0 -1"}));
    EXPECT_TRUE(panel->IsCursorItem(L"Item01"));
    // Names of held items are compared with regard to case.
    EXPECT_FALSE(panel->IsCursorItem(L"item01"));
    EXPECT_EQ(panel->GetItem(0).state, 4);
    EXPECT_TRUE(Sounding(L"Vzyatie_obekta_s_igrovoi_paneli"));
    Release(0);

    // A click on its own slot puts it back.
    episode.calls.clear();
    // The pointer has not moved since the item was taken, so this click falls on the item's own
    // slot.
    Press(0);
    panel->Update(0.0f, Cursor());
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"ClearPanelItem Item01"}));
    EXPECT_TRUE(panel->IsCursorEmpty());
    EXPECT_EQ(panel->GetItem(0).state, 0);
    Release(0);
    // The item has to land before the next click, because it is still flying back in state 0.
    panel->Update(1.0f, Cursor());

    // A refused event keeps the cursor empty.
    episode.refused.insert(L"gpanel_in_cursor_Item01");
    // The text event is accepted here and only the second one is refused, which is enough to leave
    // the item in the row.
    Press(0);
    panel->Update(0.0f, Cursor());
    EXPECT_TRUE(panel->IsCursorEmpty());
    Release(0);

    // A right click anywhere returns a held item with the drop sound.
    panel->TakeItemToCursor(L"Item02", nullptr);
    episode.calls.clear();
    // This point is away from the row, so the return is caused by the right button and not by a
    // click on a slot.
    Point(300, 300);
    Press(1);
    panel->Update(0.0f, Cursor());
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"ClearPanelItem Item02"}));
    EXPECT_TRUE(panel->IsCursorEmpty());
    EXPECT_EQ(panel->GetItem(1).state, 0);
    EXPECT_TRUE(Sounding(L"Sbrasyvanie_obekta_na_igrovuyu_panel"));
    Release(1);
}

TEST_F(PanelTest, HeldSceneObjectFliesHome) {
    CSceneThing thing(env.core.get());
    thing.SetPosition3D(Vec3f(200, 0, 100));
    // The place the object has when taken is its home. Holding it moves the object itself, so the
    // panel needs the earlier place to fly it back.
    panel->TakeItemToCursor(L"Lamp", &thing);
    EXPECT_EQ(panel->GetHeldModel(), &thing);
    Point(0, 0);
    Quiet();
    panel->Update(0.0f, Cursor());
    panel->RenderCursorItem();
    EXPECT_EQ(thing.renders, 1);
    // The held object hangs at a fixed offset of 47 and -72 from the pointer, which stands at 0,
    // 0.
    EXPECT_FLOAT_EQ(thing.GetPosition3D().x, 47.0f);
    EXPECT_FLOAT_EQ(thing.GetPosition3D().z, -72.0f);

    // The scene may draw it instead.
    episode.drawsCursorItem = true;
    panel->RenderCursorItem();
    EXPECT_EQ(thing.renders, 1);

    episode.calls.clear();
    Press(1);
    panel->Update(0.0f, Cursor());
    Release(1);
    // The episode is told that the cursor is free, gets the task that makes the object findable
    // again, and last receives the return event.
    EXPECT_EQ(episode.calls,
              (std::vector<std::wstring>{L"ClearPanelItem Lamp", L"AddSimpleTask sfind Lamp [] [] 0",
                                         L"FireEvent a_return_sfind_Lamp 0 -1"}));
    EXPECT_TRUE(panel->IsCursorEmpty());
    ASSERT_TRUE(panel->IsReturnFlying());
    // The flight home lasts a third of a second, so a sixth puts x midway between 47 and 200, at
    // 123.5.
    panel->Update(1.0f / 6.0f, nullptr); // half way
    EXPECT_NEAR(thing.GetPosition3D().x, (47.0f + 200.0f) / 2, 1e-3);
    // This step runs past the end of the flight, and the object must still stop exactly at home.
    panel->Update(0.5f, nullptr);
    EXPECT_FALSE(panel->IsReturnFlying());
    EXPECT_FLOAT_EQ(thing.GetPosition3D().x, 200.0f);
    EXPECT_FLOAT_EQ(thing.GetPosition3D().z, 100.0f);
}

TEST_F(PanelTest, NameWithoutModelTouchesNoModel) {
    AddItems(1);
    // The name is neither in the row nor backed by an object. Drawing, a right click and a direct
    // release all have to cope with that, and the one real item must stay at rest.
    panel->TakeItemToCursor(L"Ghost", nullptr);
    EXPECT_TRUE(panel->IsCursorItem(L"Ghost"));
    EXPECT_EQ(panel->GetHeldModel(), nullptr);
    panel->RenderCursorItem();
    Press(1);
    panel->Update(0.1f, Cursor());
    Release(1);
    EXPECT_TRUE(panel->IsCursorEmpty());
    EXPECT_FALSE(panel->IsReturnFlying());
    EXPECT_EQ(panel->GetItem(0).state, 1);
    panel->TakeItemToCursor(L"Ghost", nullptr);
    panel->ReleaseCursorItem(1);
    EXPECT_TRUE(panel->IsCursorEmpty());
    EXPECT_EQ(panel->GetItem(0).state, 1);
}

TEST_F(PanelTest, CursorWords) {
    struct {
        // Words are matched without regard to case, as PUSH, Glaz and PORTAL show. A word that is
        // not known sets mode 0.
        const wchar_t* word;
        int mode;
        const wchar_t* image;
    } cases[] = {{L"shesterni", 1, L"cur_shesternya"},
                 {L"PUSH", 2, L"cur_vzat"},
                 {L"click", 3, L"cur_click"},
                 {L"Glaz", 4, L"cur_glaz"},
                 {L"lupa", 5, L"cur_lupa"},
                 {L"other", 0, nullptr},
                 {L"PORTAL", 6, nullptr}};
    for (const auto& c : cases) {
        panel->SetCursorByAction(c.word, nullptr, nullptr);
        EXPECT_EQ(panel->GetCursorMode(), c.mode) << kvrcore::WideToUtf8(c.word);
    }

    // The portal pointer hides the system cursor and bobs along its direction once a second.
    CSceneThing pointer(env.core.get());
    CSceneThing target(env.core.get());
    pointer.SetPosition3D(Vec3f(0, 0, 0));
    target.SetPosition3D(Vec3f(30, 5, 40));
    Cursor()->SetVisible(1);
    Point(100, 50);
    // Lets the panel take in the cursor's position before the portal pointer is placed by it.
    panel->Update(0.0f, Cursor());
    panel->SetCursorByAction(L"portal", &pointer, &target);
    EXPECT_EQ(pointer.GetRender2D(), 1);
    panel->Update(0.25f, Cursor()); // the phase turns a quarter after the pointer is placed
    panel->Update(0.0f, Cursor());
    EXPECT_EQ(Cursor()->GetVisible(), 0);
    // Phase a quarter turn: the pointer stands 5 units along (0.6, 0, 0.8).
    EXPECT_NEAR(pointer.GetPosition3D().x, 100.0f + 3.0f, 1e-3);
    EXPECT_NEAR(pointer.GetPosition3D().z, 50.0f + 4.0f, 1e-3);
    EXPECT_FLOAT_EQ(pointer.GetPosition3D().y, 249.0f);
    panel->SetCursorByAction(L"click", &pointer, &target);
    panel->Update(0.1f, Cursor());
    EXPECT_EQ(Cursor()->GetVisible(), 0); // never shown again by the panel
}

TEST_F(PanelTest, InventoryDropsRightMostFirstInHiddenObjectScenes) {
    AddItems(7);
    panel->SetPanelMode(L"hog", L"");
    // Half a second stops the slide midway, where the items stand at different heights.
    panel->Update(0.5f, nullptr); // slide 0.5
    // v = clamp(((f - j) / 6 * 0.5 + slide) * 2): item 0 still up, item 3 half down, item 6 down.
    panel->Render();
    EXPECT_FLOAT_EQ(panel->GetItem(0).model->GetPosition3D().z, kSlotZ);
    // With f the first visible index, 0, item 3 gives (-0.25 + 0.5) x 2 = 0.5, so it is half of
    // the full 150 units down. Item 0 gives 1 and item 6 gives 0.
    EXPECT_FLOAT_EQ(panel->GetItem(3).model->GetPosition3D().z, kSlotZ - 75.0f);
    EXPECT_FLOAT_EQ(panel->GetItem(6).model->GetPosition3D().z, kSlotZ - 150.0f);
}
