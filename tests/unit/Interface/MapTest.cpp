// The map: its locations and flags, the current location by data file, opening, closing and captions, and
// the way search behind the hint button.
#include <gtest/gtest.h>

#include "Game.h"
#include "HintMapEnv.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "KVRGame/StaticObject3D.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"

using hinttest::CEnv;

namespace {

// The map's form around the given locations.
std::string MapXml(const std::string& levels) {
    // The levels are placed beside the GUI block, inside the form. The button rectangles fix the
    // click points used later: their centres are 940, 40 for BClose and 60, 40 for BDnevnik.
    return R"(<Form Name="Map">
  <GUI>
    <Button Name="BClose" X="900" Y="20" W="80" H="40"/>
    <Button Name="BDnevnik" X="20" Y="20" W="80" H="40"/>
    <Label Name="LLocation" X="0" Y="0" W="200" H="30"/>
    <Label Name="L_counter" X="800" Y="700" W="100" H="30"/>
  </GUI>
)" + levels + "</Form>";
}

// Gives each test a fresh profile and a small set of map models in memory. The map itself is not
// built here; a test calls LoadMap with the locations it needs.
class Maps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        g_profile = CPlayerProfile();
        // Mode 1 is the main story, in which bonus locations are hidden. Mode 2 turns that round.
        g_profile.playMode = 1;
        std::vector<kvrcore::SModelData> models;
        for (const wchar_t* name : {L"Map_back", L"Oboznacheniya_back", L"Ghost_object_counter", L"Vosklznak_podlojka",
                                    L"Nogi_podlojka", L"Dvoynaya_podlojka"})
            models.push_back(fxtest::QuadModel(name, -10, -10, 10, 10));
        // The number is padded to two digits, so the names run from O_nogi_01 to O_nogi_16.
        for (int i = 1; i <= 16; ++i)
            models.push_back(fxtest::QuadModel(kvrcore::FormatW(L"O_nogi_%.2d", i), -2, -2, 2, 2));
        // A location's marker goes with two effect models, named after it with _ef1 and _ef2. Just
        // these two locations have markers, so a test can also meet one without.
        for (const wchar_t* name : {L"Back_S1", L"Back_LR1"}) {
            models.push_back(fxtest::QuadModel(name, -5, -5, 5, 5));
            models.push_back(fxtest::QuadModel(std::wstring(name) + L"_ef1", -6, -6, 6, 6));
            models.push_back(fxtest::QuadModel(std::wstring(name) + L"_ef2", -7, -7, 7, 7));
        }
        ASSERT_TRUE(fxtest::AddModels(L"BK_MAP.KVRM", std::move(models)));
        // The second file holds a background and no markers, which leaves a bonus location such as
        // Back_B1 without a model.
        ASSERT_TRUE(fxtest::AddModels(L"BK_MAP_KE.KVRM", {fxtest::QuadModel(L"Map_back", -20, -20, 20, 20)}));
        // Triggers: Back_S1 around (-200, 100), Back_LR1 around (100, 0).
        ASSERT_TRUE(fxtest::AddModels(
            L"BK_MAP.KVRT",
            {gltest::Model(L"Back_S1_T", fxtest::Mat4f::Translation(-200, 0, 100),
                           {gltest::Triangles({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, -20}, {20, 0, 20}, {-20, 0, 20}})}),
             gltest::Model(L"Back_LR1_T", fxtest::Mat4f::Translation(100, 0, 0),
                           {gltest::Triangles({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, -20}, {20, 0, 20}, {-20, 0, 20}})})}));
        // Captions are looked up by location name in the group k_map. Only Back_S1 has a text
        // here.
        fxtest::AddText(L"Data\\Interface\\MapTexts.xml",
                        R"(<Texts><Group Name="k_map"><Text Key="Back_S1" Value="The yard"/></Group></Texts>)");
        ASSERT_EQ(env.core->GetTextManager()->Load(L"Data\\Interface\\MapTexts.xml"), 1);
    }
    void TearDown() override {
        // The map and the hint menu are globals built on this fixture's core, so they have to go
        // before the environment does. The texts are released after them.
        g_map.reset();
        g_hintMenus[0].reset();
        env.core->GetTextManager()->ReleaseContents();
        g_profile = CPlayerProfile();
        // The scenes were made with plain new and are deleted here. Clearing the list afterwards
        // keeps the episode from holding dead pointers when it is destroyed itself.
        for (CBaseLevel* b : episode.backs) delete b;
        episode.backs.clear();
    }

    // Writes the form as a file, loads it through a holder and makes that the global map. Each
    // call destroys the map before it, so references from an earlier call must not be used any
    // more.
    CMap& LoadMap(const std::string& levels) {
        fxtest::AddText(L"Data\\Interface\\Map.xml", MapXml(levels));
        auto holder = std::make_unique<TFormMenuHolder<CMap>>(env.core.get());
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
        // recorded and the test runs on.
        EXPECT_EQ(holder->LoadFromFile(L"Data\\Interface\\Map.xml"), 1);
        g_map = std::move(holder);
        return *GetMap();
    }
    // Adds a scene that reports whether something is left to hint in it. The pointer is owned by
    // the list until TearDown or a test deletes it.
    void AddBack(const std::wstring& name, bool work) {
        episode.backs.push_back(new hinttest::CWorkBack(env.core.get(), name, work));
    }
    // Scene names carry .xml while map locations do not, hence the added ending. If no scene
    // matches, the current one stays as it was.
    void SetCurrent(const std::wstring& name) {
        for (CBaseLevel* b : episode.backs)
            if (b->GetName() == name + L".xml") episode.currentBack = b;
    }

    // Declared before the episode and therefore destroyed after it, so the core outlives the
    // scenes' owner.
    CEnv env;
    CBaseEpisod episode;
};

TEST_F(Maps, LocationsReadWithDefaultsModelsAndTheirLimit) {
    kvrcore::CDebugCapture warnings;
    CMap& map = LoadMap(R"(
  <Level Name="Back_S1"><Sosed Name="Back_LR1" Portal="S1_Door"/></Level>
  <Level Name="Back_LR1"><Model Name="Back_LR1"/><Sosed Name="Nowhere" Portal="P"/></Level>
  <Level Name="Back_LR1_reg_1"><ParentBack Name="Back_LR1"/><InMap Value="0"/></Level>
  <Level Name="Back_B1"><Bonus Value="1"/></Level>
  <Level/>)");
    const auto& l = map.GetLocations();
    // The level without a name is kept as an entry with an empty name and merely warned about.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].caption, L"The yard");
    // The data file is not given in the form, so it is derived from the name: folder Data\Level,
    // the name, then .xml.
    EXPECT_EQ(l[0].dataFile, L"Data\\Level\\Back_S1.xml");
    ASSERT_EQ(l[0].neighbours.size(), 1u);
    // A neighbour is stored as the pair of its location name and the portal leading there.
    EXPECT_EQ(l[0].neighbours[0], (std::pair<std::wstring, std::wstring>{L"Back_LR1", L"S1_Door"}));
    EXPECT_NE(l[0].marker, nullptr);
    EXPECT_NE(l[0].markerEffect2, nullptr);
    EXPECT_NE(l[0].trigger, nullptr);
    EXPECT_EQ(l[2].parent, L"Back_LR1");
    EXPECT_EQ(l[2].inMap, 0);
    EXPECT_EQ(l[2].marker, nullptr); // off the map: nothing loaded
    EXPECT_EQ(l[3].bonus, 1);
    EXPECT_EQ(l[3].marker, nullptr); // not in the bonus file
    EXPECT_EQ(l[4].name, L"");
    EXPECT_NE(map.GetModel(L"Map_back"), nullptr);
    EXPECT_EQ(map.GetModel(L"Alpha_sprava"), nullptr); // missing: left out
    // A neighbour that is no location of this form gives a warning, but loading goes on.
    EXPECT_TRUE(warnings.Has(L"Map: the location Back_LR1 names the unknown neighbour Nowhere."));
    EXPECT_TRUE(warnings.Has(L"Map: a location without a name."));

    std::string many;
    for (int i = 0; i < 105; ++i) many += "<Level Name=\"L" + std::to_string(i) + "\"/>";
    kvrcore::CDebugCapture log;
    // Loading again destroys the first map, so the references map and l are dead from here on.
    CMap& full = LoadMap(many);
    EXPECT_EQ(full.GetLocations().size(), static_cast<size_t>(CMap::kMaxLocations));
    // Of L0 to L104 the first hundred are kept, and the surplus at the end is dropped.
    EXPECT_EQ(full.GetLocations().back().name, L"L99");
}

TEST_F(Maps, CurrentLocationByTheScenesDataFile) {
    CMap& map = LoadMap(R"(<Level Name="Back_30"/><Level Name="Back_Hidden"><InMap Value="0"/></Level>)");
    // A location other than the expected one is set first, so that the change shows.
    g_profile.mapLocation = L"Back_S1";
    map.SetCurrentLocationName(L"data\\level\\BACK_30.xml");
    // The path is compared without regard to case, but the profile gets the name as the map spells
    // it.
    EXPECT_EQ(g_profile.mapLocation, L"Back_30");
    map.SetCurrentLocationName(L"Data\\Level\\Back_99.xml"); // not on the map
    EXPECT_EQ(g_profile.mapLocation, L"Back_30");
    map.SetCurrentLocationName(L"Data\\Level\\Back_Hidden.xml");
    // A location that exists but is marked as off the map is treated like an unknown one: the last
    // good location stays.
    EXPECT_EQ(g_profile.mapLocation, L"Back_30");
}

// The search spreads from the current location through opened neighbours, one step at a time, to
// the nearest scene with work. It returns the portal of the first step: for S to A to B that is
// P_SA, not P_AB.
TEST_F(Maps, WayFindingGivesTheFirstStepsPortal) {
    struct SCase {
        const char* name;
        std::string levels;
        // The profile's opened locations, repeats included. One that is absent from this list
        // blocks the way even if a goal lies behind it.
        std::vector<const wchar_t*> opened;
        std::vector<const wchar_t*> work; // scenes with something left to hint
        const wchar_t* current;
        // The expected portal, where an empty text means there is no way to show.
        const wchar_t* portal;
    } const cases[] = {
        {"two scenes away: the first step",
         R"(<Level Name="S"><Sosed Name="A" Portal="P_SA"/></Level>
            <Level Name="A"><Sosed Name="S" Portal="P_AS"/><Sosed Name="B" Portal="P_AB"/></Level>
            <Level Name="B"/>)",
         {L"S", L"A", L"B"}, {L"B"}, L"S", L"P_SA"},
        {"ties: the first listed neighbour is expanded first",
         R"(<Level Name="S"><Sosed Name="A" Portal="P_SA"/><Sosed Name="B" Portal="P_SB"/></Level>
            <Level Name="A"><Sosed Name="X" Portal="P_AX"/></Level>
            <Level Name="B"><Sosed Name="Y" Portal="P_BY"/></Level><Level Name="X"/><Level Name="Y"/>)",
         {L"S", L"A", L"B", L"X", L"Y"}, {L"X", L"Y"}, L"S", L"P_SA"},
        {"ties, the other order",
         R"(<Level Name="S"><Sosed Name="B" Portal="P_SB"/><Sosed Name="A" Portal="P_SA"/></Level>
            <Level Name="A"><Sosed Name="X" Portal="P_AX"/></Level>
            <Level Name="B"><Sosed Name="Y" Portal="P_BY"/></Level><Level Name="X"/><Level Name="Y"/>)",
         {L"S", L"A", L"B", L"X", L"Y"}, {L"X", L"Y"}, L"S", L"P_SB"},
        {"a location off the map still leads on",
         R"(<Level Name="S"><Sosed Name="H" Portal="P_SH"/></Level>
            <Level Name="H"><InMap Value="0"/><Sosed Name="B" Portal="P_HB"/></Level><Level Name="B"/>)",
         {L"S", L"H", L"B"}, {L"B"}, L"S", L"P_SH"},
        {"a region location makes its parent the goal",
         R"(<Level Name="S"><Sosed Name="LR" Portal="P_LR"/></Level><Level Name="LR"/>
            <Level Name="LR_reg"><ParentBack Name="LR"/><InMap Value="0"/></Level>)",
         {L"S", L"LR", L"LR_reg"}, {L"LR_reg"}, L"S", L"P_LR"},
        {"the way runs through an unopened location: none",
         R"(<Level Name="S"><Sosed Name="A" Portal="P_SA"/></Level>
            <Level Name="A"><Sosed Name="B" Portal="P_AB"/></Level><Level Name="B"/>)",
         {L"S", L"B"}, {L"B"}, L"S", L""},
        {"work only in the current scene: none",
         R"(<Level Name="S"><Sosed Name="A" Portal="P_SA"/><Sosed Name="S" Portal="P_SS"/></Level>
            <Level Name="A"><Sosed Name="S" Portal="P_AS"/></Level>)",
         {L"S", L"A"}, {L"S"}, L"S", L""},
        {"cycles, unknown and self neighbours, no goal: the search ends",
         R"(<Level Name="S"><Sosed Name="S"/><Sosed Name="Nope" Portal="P_N"/><Sosed Name="A" Portal="P_SA"/></Level>
            <Level Name="A"><Sosed Name="B" Portal="P_AB"/><Sosed Name="S"/></Level>
            <Level Name="B"><Sosed Name="A"/><Sosed Name="S"/><Sosed Name="B"/></Level>)",
         {L"S", L"A", L"B", L"S", L"A"}, {}, L"S", L""},
        {"the current scene is not on the map",
         R"(<Level Name="A"><Sosed Name="B" Portal="P_AB"/></Level><Level Name="B"/>)",
         {L"A", L"B"}, {L"B"}, L"S", L""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMap& map = LoadMap(c.levels);
        g_profile.mapLocations.clear();
        for (const wchar_t* o : c.opened) g_profile.mapLocations.push_back(o);
        // The scenes are deleted before the list is cleared, and the current scene is set to null
        // so that it does not point to a deleted one.
        for (CBaseLevel* b : episode.backs) delete b;
        episode.backs.clear();
        episode.currentBack = nullptr;
        // The same eight scenes in the same order serve all cases, so in the two tie cases just
        // the order of the neighbours can change the answer. Scenes that a case's map does not
        // list are harmless extras.
        for (const char* n : {"S", "A", "B", "H", "X", "Y", "LR", "LR_reg"}) {
            // Builds the wide name character by character, which works because these names are
            // plain ASCII.
            std::wstring name(n, n + std::char_traits<char>::length(n));
            bool work = false;
            for (const wchar_t* w : c.work) work = work || name == w;
            AddBack(name, work);
        }
        SetCurrent(c.current);
        EXPECT_EQ(map.FindWayPortal(&episode), c.portal);
    }
    CMap& map = LoadMap(cases[0].levels);
    // Without an episode there is no current scene to start from, and the answer is empty.
    EXPECT_EQ(map.FindWayPortal(nullptr), L"");
}

TEST_F(Maps, MarkersOfUnopenedLocationsAreDimAndTheBonusChapterHidesTheMainOnes) {
    CMap& map = LoadMap(R"(<Level Name="Back_S1"/><Level Name="Back_LR1"/><Level Name="Back_B1"><Bonus Value="1"/></Level>)");
    g_profile.mapLocations = {L"Back_S1", L"Back_LR1"};
    g_profile.mapLocation = L"Back_S1";
    g_profile.ghostCount = 7;
    // Only Back_LR1 gets a scene with work, so the mark for something to do appears there and not
    // on the current location.
    AddBack(L"Back_LR1", true);
    map.OpenFromDiary(&episode);
    EXPECT_EQ(g_profile.mapHintShown, 1);
    EXPECT_EQ(map.GetState(), 1);
    const auto& l = map.GetLocations();
    EXPECT_EQ(l[0].current, 1);
    EXPECT_EQ(l[0].actionHere, 0);
    EXPECT_EQ(l[1].actionHere, 1);
    EXPECT_EQ(l[2].shown, 0); // a bonus location in the main story
    EXPECT_EQ(map.GetChild(L"L_counter")->GetText(), L"7/42");
    map.Animate(0.125f);
    // Opening takes a quarter of a second, so half of that gives a factor of 0.5, and the markers
    // fade in with it.
    EXPECT_NEAR(map.GetFactor(), 0.5f, 1e-6f);
    EXPECT_NEAR(l[0].marker->GetAlpha(), 0.5f, 1e-6f);
    map.Animate(0.125f);
    EXPECT_EQ(map.GetState(), 0);
    EXPECT_EQ(map.GetAppliedAlpha(), 1.0f);

    g_profile.mapLocations = {L"Back_S1"};
    map.OpenFromDiary(&episode);
    // A full second overshoots the opening. The factor stops at 1, so the alpha below is the
    // marker's own dimming alone.
    map.Animate(1.0f);
    EXPECT_NEAR(l[1].marker->GetAlpha(), 0.3f, 1e-6f); // not opened: dim
    EXPECT_EQ(l[1].actionHere, 0);                      // nor any work there

    g_profile.playMode = 2;
    // Shown flags are worked out when the map opens, so it is opened again after the mode has
    // changed.
    map.OpenFromDiary(&episode);
    EXPECT_EQ(l[0].shown, 0);
    EXPECT_EQ(l[2].shown, 1);
    // Clears the draws recorded so far, so that what is found below comes from this one Render.
    // The bonus location has no marker model, and drawing must manage without it.
    env.core->GetRender()->ClearJournal();
    map.Animate(1.0f);
    map.Render();
    EXPECT_FALSE(env.core->GetRender()->GetJournal()->Draws().empty());
}

TEST_F(Maps, CloseAndDiaryButtonsEndTheMapAndCaptionsRiseUnderTheCursor) {
    CMap& map = LoadMap(R"(<Level Name="Back_S1"/><Level Name="Back_LR1"/>)");
    g_profile.mapLocations = {L"Back_S1", L"Back_LR1"};
    map.OpenFromDiary(&episode);
    map.Animate(1.0f);
    ASSERT_EQ(map.GetState(), 0);

    // Hovering Back_S1's trigger at design (312, 284): the caption rises in about 0.2 s with one sound.
    env.MoveTo(312, 284);
    env.ResetSounds();
    EXPECT_EQ(map.Update(0.1f, env.cursor.get()), 0);
    // The caption rises by 5 a second from -1, giving -0.5 after 0.1 s and 0.25 after another 0.15
    // s. The sound comes when the value passes zero, so it is not heard yet.
    EXPECT_NEAR(map.GetLocations()[0].captionRise, -0.5f, 1e-5f);
    EXPECT_FALSE(env.Played(L"Poyavlenie_vyplyvayuschego_hinta"));
    map.Update(0.15f, env.cursor.get());
    EXPECT_NEAR(map.GetLocations()[0].captionRise, 0.25f, 1e-5f);
    EXPECT_TRUE(env.Played(L"Poyavlenie_vyplyvayuschego_hinta"));
    map.Update(1.0f, env.cursor.get());
    // The rise is capped at 1.01, although a full second would add 5.
    EXPECT_NEAR(map.GetLocations()[0].captionRise, 1.01f, 1e-5f);
    EXPECT_EQ(map.GetLocations()[1].captionRise, -1.0f);
    env.MoveTo(600, 600);
    map.Update(0.1f, env.cursor.get());
    // Away from the trigger it falls twice as fast, by 10 a second: 1.01 - 1 = 0.01. The next step
    // would go far below and is held at -1.
    EXPECT_NEAR(map.GetLocations()[0].captionRise, 0.01f, 1e-5f);
    map.Update(0.2f, env.cursor.get());
    EXPECT_EQ(map.GetLocations()[0].captionRise, -1.0f);

    env.ClickAt(60, 40); // the diary button
    EXPECT_EQ(map.Update(0.016f, env.cursor.get()), 0);
    // The button starts the closing and the state remembers which way the map ends: -2 for the
    // diary, -1 for plain closing. Animate answers 0 while it runs and then 2 or 1.
    EXPECT_EQ(map.GetState(), -2);
    EXPECT_EQ(map.Animate(0.25f), 0);
    EXPECT_EQ(map.Animate(0.3f), 2);

    map.OpenFromDiary(&episode);
    map.Animate(1.0f);
    env.ClickAt(940, 40); // the close button
    // The close button is answered in the very step of the click, unlike the diary button, whose
    // Update gives 0 and whose answer comes from Animate alone.
    EXPECT_EQ(map.Update(0.016f, env.cursor.get()), 1);
    EXPECT_EQ(map.GetState(), -1);
    EXPECT_EQ(map.Animate(0.6f), 1);
}

} // namespace
