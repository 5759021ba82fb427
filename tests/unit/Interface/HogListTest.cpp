// The hidden-object list with its letter flights, and the item-found window.
#include "unit/Interface/PanelEnv.h"

using namespace paneltest;

namespace {

// Stands in for the found scene part. It adds nothing to the base object, since the tests need
// just its 3D position as the place the letters fly to.
class CPart : public kvrgame::CBaseGeometryObject {
public:
    explicit CPart(kvrgame::CGameCore* core) : kvrgame::CBaseGeometryObject(core) {}
};

// Builds one row of the episode's list. A fade of 1 means fully shown, while a negative fade keeps
// the row transparent until it has risen past zero.
SHogLine Line(int number, const std::wstring& text, std::vector<int> parts, float fade = 1.0f) {
    SHogLine l;
    l.lineNumber = number;
    l.text = text;
    l.toFind = std::move(parts);
    l.fade = fade;
    return l;
}

} // namespace

TEST_F(PanelTest, ListTextsThroughThreeFinds) {
    episode.hogItem = L"Vase";
    // Three of these four rows make up the "Left: 3" checked below: Shard and Handle have a number
    // and parts, Waiting has neither. Later has a part but number 0, so it is not counted.
    episode.hogLines = {Line(1, L"Shard", {1, 2, 3}), Line(2, L"Handle", {4}, -1.0f), Line(0, L"Waiting", {}),
                        Line(0, L"Later", {5})};
    // Trigger names join the item and the part number padded to two digits. With part 4 missing,
    // the Handle row starts out reddish.
    episode.missing.insert(L"THK_Vase_04");
    panel->SetComplexHog(L"Vase");
    // Counted: lines with parts and a number, and lines with neither.
    const SHogListEntry& shard = panel->GetHogEntry(0);
    // Both entries are held by reference, so the later checks see the panel's own changes to them
    // without fetching them again.
    const SHogListEntry& handle = panel->GetHogEntry(1);
    ASSERT_NE(shard.label, nullptr);
    EXPECT_EQ(shard.label->GetText(), L"Shard (3)");
    EXPECT_EQ(shard.objectName, L"THK_Vase_01");
    EXPECT_EQ(shard.label->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(handle.label->GetText(), L"Handle");
    EXPECT_EQ(handle.label->GetTextColor(), 0xFFFF6666u);
    EXPECT_EQ(panel->GetHogEntry(2).empty, 1);
    EXPECT_EQ(panel->GetChild(L"LOstalos")->GetText(), L"Left: 3");

    CPart part(env.core.get());
    part.SetPosition3D(Vec3f(100, 0, 50));
    // Parts may be found in any order, here 2, 1, 3. The number in brackets is what is still to be
    // found, and it is dropped once a single part remains.
    EXPECT_TRUE(panel->FindComplexHogPart(L"Vase", 2, &part));
    EXPECT_EQ(shard.label->GetText(), L"Shard (2)");
    EXPECT_TRUE(panel->FindComplexHogPart(L"Vase", 1, &part));
    EXPECT_EQ(shard.label->GetText(), L"Shard");
    EXPECT_TRUE(panel->FindComplexHogPart(L"Vase", 3, &part));
    // The last part marks the entry empty, but its label keeps the text.
    EXPECT_EQ(shard.empty, 1);
    EXPECT_EQ(shard.label->GetText(), L"Shard");
    // Refused: another item, a part on no line, a part found already.
    EXPECT_FALSE(panel->FindComplexHogPart(L"Jug", 4, &part));
    // Part 5 does belong to the row Later, but that row has number 0, so finding it is refused
    // just like a part nobody asked for.
    EXPECT_FALSE(panel->FindComplexHogPart(L"Vase", 5, &part));
    EXPECT_FALSE(panel->FindComplexHogPart(L"Vase", 3, &part));
    // Three flights side by side.
    EXPECT_EQ(panel->GetPartFlights().size(), 3u);

    // A part whose trigger went away turns its line reddish at the next frame; found again, white.
    episode.missing = {L"THK_Vase_01"};
    panel->Update(0.1f, nullptr);
    EXPECT_EQ(shard.label->GetTextColor(), 0xFFFF6666u);
    // The missing set was replaced, not extended, so part 4 has its trigger again and the Handle
    // row turns white in the same frame.
    EXPECT_EQ(handle.label->GetTextColor(), 0xFFFFFFFFu);
    // The moved-in line fades in from -1.
    EXPECT_FLOAT_EQ(handle.label->GetAlpha(), 0.0f);
    panel->Update(1.5f, nullptr);
    // Fade grows by one a second from -1: after 0.1 s it is -0.9 and shows as alpha 0, after 1.6 s
    // in total it is 0.6.
    EXPECT_FLOAT_EQ(handle.label->GetAlpha(), 0.6f);
}

TEST_F(PanelTest, UnknownComplexItemKeepsTheList) {
    episode.hogItem = L"Vase";
    episode.hogLines = {Line(1, L"Shard", {1})};
    panel->SetComplexHog(L"Vase");
    kvrcore::CDebugCapture log;
    panel->SetComplexHog(L"Jug");
    EXPECT_TRUE(log.Has(L"Invalid complex object hog Jug"));
    // The episode still names Vase, so the request for Jug is logged and the rows already filled
    // are left as they were.
    EXPECT_EQ(panel->GetHogEntry(0).label->GetText(), L"Shard");
}

// Letter i starts at -i times the step. Up to ten letters the step is 0.08 s; twenty letters use
// 0.04 s, so 10 x 0.08 and 20 x 0.04 both give 0.8 s.
TEST_F(PanelTest, LettersFlyApartByLength) {
    struct {
        std::wstring text;
        float step;
    } cases[] = {{L"Shard", 0.08f}, {L"ABCDEFGHIJ", 0.08f}, {L"ABCDEFGHIJKLMNOPQRST", 0.04f}};
    CPart part(env.core.get());
    for (const auto& c : cases) {
        panel->RestoreInventory();
        episode.hogItem = L"Vase";
        episode.hogLines = {Line(1, c.text, {1})};
        panel->SetComplexHog(L"Vase");
        ASSERT_TRUE(panel->FindComplexHogPart(L"Vase", 1, &part));
        // The first flight in the list belongs to this case only if the flights of the previous
        // round are gone by now.
        const SHogPartFlight& f = panel->GetPartFlights().front();
        // The size has to be right before going on, because the next line reads the second letter
        // by index.
        ASSERT_EQ(f.letterTimes.size(), c.text.size());
        EXPECT_FLOAT_EQ(f.letterTimes[1], -c.step) << kvrcore::WideToUtf8(c.text);
        EXPECT_NEAR(f.letterTimes.back(), -c.step * static_cast<float>(c.text.size() - 1), 1e-5);
    }
}

TEST_F(PanelTest, FlightRunsItsThreeStates) {
    episode.hogItem = L"Vase";
    episode.hogLines = {Line(3, L"Shard", {7})};
    panel->SetComplexHog(L"Vase");
    CPart part(env.core.get());
    part.SetPosition3D(Vec3f(100, 20, 50));
    ASSERT_TRUE(panel->FindComplexHogPart(L"Vase", 7, &part));
    const SHogPartFlight& f = panel->GetPartFlights().front();
    EXPECT_FLOAT_EQ(f.end.x, 100.0f);
    // The flight ends 15 units below the part along z (50 - 15 = 35), with x unchanged.
    EXPECT_FLOAT_EQ(f.end.z, 35.0f);
    EXPECT_FLOAT_EQ(f.anchor.y, 20.0f);
    // The last of five letters starts 0.32 s late and flies 0.5 s.
    panel->Update(0.8f, nullptr);
    // The last letter's clock stands at -0.32 + 0.8 = 0.48 s, just short of its 0.5 s flight.
    // Another 0.05 s brings it to 0.53 and ends the state.
    EXPECT_EQ(panel->GetPartFlights().front().state, 0);
    panel->Update(0.05f, nullptr);
    EXPECT_EQ(panel->GetPartFlights().front().state, 1);
    panel->Render();
    panel->Update(1.0f, nullptr);
    EXPECT_EQ(panel->GetPartFlights().front().state, 2);
    panel->Render();
    panel->Update(1.0f, nullptr);
    // A finished flight stays in the list for the step that ends it and is erased by the next
    // update, even one of zero length. The reference f must not be read after that.
    EXPECT_EQ(panel->GetPartFlights().front().state, 3);
    panel->Update(0.0f, nullptr);
    EXPECT_TRUE(panel->GetPartFlights().empty());
}

TEST_F(PanelTest, ItemWindowAnswersAndLooks) {
    CPredmetMenu* window = panel->GetPredmetMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetVisible(), 1); // before any item
    ASSERT_TRUE(panel->ShowPredmetMenu(L"Item03"));
    EXPECT_EQ(window->GetFlag(), 0);
    EXPECT_EQ(window->GetPredmetName(), L"Item03");
    EXPECT_TRUE(Sounding(L"Otkrytie_okna"));
    EXPECT_FALSE(Sounding(L"Poluchenie_obekta"));
    // Opening: pi/2 / 7 s.
    EXPECT_EQ(panel->UpdatePredmetMenu(0.2f, Cursor()), 0);
    // Opening takes about 0.224 s, so 0.2 s leaves the window in state 1 and the further 0.03 s
    // brings it to state 0, where the sound for the received item starts.
    EXPECT_EQ(window->GetState(), 1);
    EXPECT_FALSE(Sounding(L"Poluchenie_obekta"));
    EXPECT_EQ(panel->UpdatePredmetMenu(0.03f, Cursor()), 0);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_TRUE(Sounding(L"Poluchenie_obekta"));
    EXPECT_FLOAT_EQ(window->GetItemMatrix().m[12], 10.0f);
    EXPECT_FLOAT_EQ(window->GetItemMatrix().m[14], 120.0f);

    // "BOk" answers -1 in its step, then the window closes and answers -2 for ever.
    PointLayout(512, 420); // the open window stands 100 units up
    Press(0);
    // Press and release each get their own update, since the button answers on release. Zero time
    // steps keep the closing from advancing before it is checked.
    EXPECT_EQ(panel->UpdatePredmetMenu(0.0f, Cursor()), 0);
    Release(0);
    EXPECT_EQ(panel->UpdatePredmetMenu(0.0f, Cursor()), -1);
    EXPECT_TRUE(Sounding(L"Zakrytie_okna"));
    EXPECT_EQ(panel->UpdatePredmetMenu(0.1f, Cursor()), 0);
    // Closing needs more than 0.1 s and is over by 0.3 s.
    EXPECT_EQ(panel->UpdatePredmetMenu(0.2f, Cursor()), -2);
    EXPECT_EQ(panel->UpdatePredmetMenu(0.2f, Cursor()), -2);
    EXPECT_EQ(window->GetVisible(), 0);

    // The flag comes from the episode's replacement lists.
    ASSERT_TRUE(panel->ShowPredmetMenu(L"Item02"));
    EXPECT_EQ(window->GetFlag(), 1);
}

TEST_F(PanelTest, ItemWindowRefusesWithoutLogicOrItem) {
    CPredmetMenu* window = panel->GetPredmetMenu();
    ASSERT_TRUE(panel->ShowPredmetMenu(L"Item03"));
    // One second is well past the opening time, so the refusals below meet a fully open window.
    panel->UpdatePredmetMenu(1.0f, Cursor());
    ASSERT_EQ(window->GetState(), 0);

    kvrcore::CDebugCapture log;
    EXPECT_FALSE(panel->ShowPredmetMenu(L"Nothing"));
    EXPECT_TRUE(log.Has(L"SetPredmet. No find logic push predmet."));
    // Moving the logic out leaves the global empty for a single call. It is put back at once so
    // that later code finds it again.
    auto logic = std::move(g_logic);
    EXPECT_FALSE(panel->ShowPredmetMenu(L"Item01"));
    g_logic = std::move(logic);
    // Neither refusal may disturb the window on show: it keeps its item and stays open.
    EXPECT_EQ(window->GetPredmetName(), L"Item03");
    EXPECT_EQ(window->GetState(), 0);
    // Without an episode the panel opens nothing.
    panel->SetEpisode(nullptr);
    EXPECT_FALSE(panel->ShowPredmetMenu(L"Item01"));
}
