// The diary: its pages from the profile's notes, page turns, the note ids that become paths, the map's tutorial
// hint and the map opened over it.
#include <gtest/gtest.h>

#include <climits>

#include "Game.h"
#include "HintMapEnv.h"
#include "Interface/Dnevnik.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUIMessageBox.h"
#include "Profiles/PlayerProfile.h"

using hinttest::CEnv;

namespace {

// Runs a real diary form, built from XML held in memory, together with the map, the hint menu and
// the player's profile. The fixture puts the three menus in their globals; the profile's notes and
// page are set before the diary is opened, since opening reads them. Open brings the diary to its
// shown state, and Click sends one click through an update. The tests then read the forms and the
// profile, because opening, turning pages and using the map button all write back to it.
const char* kDiary = R"(<Form Name="Dnevnik">
  <GUI>
    <Button Name="BFon" X="0" Y="0" W="10" H="10"/>
    <Button Name="BClose" X="900" Y="20" W="80" H="40"/>
    <Button Name="BKarta" X="100" Y="700" W="80" H="40"/>
    <Label Name="L_kartaLable" X="100" Y="740" W="80" H="20"/>
    <Label Name="LPageLeft" X="200" Y="700" W="40" H="20"/>
    <Label Name="LPageRight" X="700" Y="700" W="40" H="20"/>
    <Button Name="BLeft" X="20" Y="380" W="80" H="40"/>
    <Button Name="BRight" X="920" Y="380" W="80" H="40"/>
  </GUI>
</Form>)";

// The map's close button lies lower than the diary's, at Y 100 and not 20, so a click at (940,
// 120) or (940, 40) picks one of them without doubt.
const char* kMap = R"(<Form Name="Map">
  <GUI>
    <Button Name="BClose" X="900" Y="100" W="80" H="40"/>
    <Button Name="BDnevnik" X="20" Y="100" W="80" H="40"/>
  </GUI>
</Form>)";

const char* kHints = R"(<HintMenu>
  <MessageBox/>
  <Text Name="HintKarta" Value="Open the map" CheckText="No more hints"/>
  <Arrow Width="40"/>
</HintMenu>)";

class Diary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        // The profile is a global shared with other tests, so each test starts from a fresh one.
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
        // Adds p001 to p006; the number is padded to three digits, matching the ids SetNotes
        // builds. Only the fifth has a PlayerName label.
        for (int i = 1; i <= 6; ++i) {
            std::string child = i == 5 ? R"(<Label Name="PlayerName" X="10" Y="10" W="100" H="20"/>)" : "";
            fxtest::AddText(kvrcore::FormatW(L"Data\\Interface\\Note\\p%.3d.xml", i),
                            "<Form><GUI><Label Name=\"Text\" X=\"100\" Y=\"100\" W=\"200\" H=\"20\" Text=\"page " +
                                std::to_string(i) + "\"/>" + child + "</GUI></Form>");
        }
        fxtest::AddText(L"Data\\Interface\\Dnevnik.xml", kDiary);
        fxtest::AddText(L"Data\\Interface\\Map.xml", kMap);
        fxtest::AddText(L"Data\\Interface\\HintMenu.xml", kHints);
        auto hints = std::make_unique<CHintMenuHolder>(env.core.get());
        // Each menu is loaded before it moves into its global, so a failed load stops the setup
        // with that global unset.
        ASSERT_EQ(hints->LoadFromFile(L"Data\\Interface\\HintMenu.xml"), 1);
        g_hintMenus[0] = std::move(hints);
        auto map = std::make_unique<TFormMenuHolder<CMap>>(env.core.get());
        ASSERT_EQ(map->LoadFromFile(L"Data\\Interface\\Map.xml"), 1);
        g_map = std::move(map);
        auto diary = std::make_unique<TFormMenuHolder<CDnevnik>>(env.core.get());
        ASSERT_EQ(diary->LoadFromFile(L"Data\\Interface\\Dnevnik.xml"), 1);
        g_dnevnik = std::move(diary);
    }
    // The menus were built on env.core, so they are dropped here, while env still lives, in the
    // reverse of the order they were set up.
    void TearDown() override {
        g_dnevnik.reset();
        g_map.reset();
        g_hintMenus[0].reset();
        g_profile = CPlayerProfile();
    }
    // Only the files for notes 1 to 6 exist, so a larger count would name pages that cannot be
    // loaded.
    static void SetNotes(int count) {
        g_profile.diaryPages.clear();
        for (int i = 1; i <= count; ++i) g_profile.diaryPages.push_back(kvrcore::FormatW(L"p%.3d", i));
    }
    // Opens the diary to the shown state without the map's tutorial hint.
    CDnevnik& Open() {
        // Marks the hint as already shown; otherwise its box could come up and keep the diary's
        // close button from being updated.
        g_profile.mapHintShown = 1;
        CDnevnik& d = *GetDnevnik();
        d.OpenAtEpisode(nullptr);
        // One second is more than the half second the opening takes, so one step finishes it. It
        // is EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(d.Animate(1.0f), 1);
        return d;
    }
    // The update runs with no time passing, so only the click can change anything. Points are
    // centres in the layout: the diary's BClose at 900, 20 sized 80 by 40 is hit at (940, 40).
    long Click(CDnevnik& d, float x, float y) {
        env.ClickAt(x, y);
        long r = d.Update(0.0f, env.cursor.get());
        env.Idle();
        return r;
    }

    CEnv env;
};

TEST_F(Diary, PagesFollowTheNotesAndTheSavedPage) {
    struct SCase {
        // The saved page counts from 0, the left page from 1 and is odd. With 4 notes a saved 4 is
        // past the last index 3, so it falls back to the spread of pages 3 and 4. Negative values
        // go to page 1, and INT_MAX to the last spread.
        int notes, saved;
        int left;
        // BRight is on only if notes follow the right page: 5 notes at page 1 leave three more,
        // while at page 5 none follow.
        bool leftEnabled, rightEnabled, leftForm, rightForm;
    } const cases[] = {
        {0, 0, 1, false, false, false, false},
        {5, 5, 5, true, false, true, false},
        {4, 4, 3, true, false, true, true},
        {5, 0, 1, false, true, true, true},
        {6, 2, 3, true, true, true, true},
        {4, -7, 1, false, true, true, true},
        {4, INT_MAX, 3, true, false, true, true},
        {0, INT_MAX, 1, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notes << " notes, page " << c.saved);
        SetNotes(c.notes);
        g_profile.diaryPage = c.saved;
        CDnevnik& d = Open();
        EXPECT_EQ(d.GetLeftPage(), c.left);
        EXPECT_EQ(d.GetChild(L"LPageLeft")->GetText(), std::to_wstring(c.left));
        EXPECT_EQ(d.GetChild(L"LPageRight")->GetText(), std::to_wstring(c.left + 1));
        EXPECT_EQ(d.GetChild(L"BLeft")->GetEnable(), c.leftEnabled ? 1 : 0);
        EXPECT_EQ(d.GetChild(L"BRight")->GetEnable(), c.rightEnabled ? 1 : 0);
        EXPECT_EQ(d.GetLeftForm() != nullptr, c.leftForm);
        EXPECT_EQ(d.GetRightForm() != nullptr, c.rightForm);
        // Opening writes the corrected page back, again counted from 0, so an out-of-range value
        // does not stay in the profile.
        EXPECT_EQ(g_profile.diaryPage, c.left - 1);
        if (c.rightForm) {
            // In the rows, a right page comes with a left one, so both pointers can be used here.
            EXPECT_NEAR(d.GetRightForm()->GetPosition3D().x - d.GetLeftForm()->GetPosition3D().x,
                        CDnevnik::kRightPageOffset, 1e-4f);
        }
    }
}

TEST_F(Diary, NoteIdsStayInsideTheNoteFolder) {
    struct SCase {
        const wchar_t* id;
        bool ok;
    } const cases[] = {
        {L"p001", true}, {L"p.v2", true},  {L"", false},     {L"..", false},        {L"a..b", false},
        {L"a/b", false}, {L"a\\b", false}, {L"C:x", false}, {L"\\p001", false}, {L"/etc/passwd", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        // A new capture for each row, so a refusal logged for an earlier id cannot count for this
        // one.
        kvrcore::CDebugCapture log;
        // Preset so the test can tell that a refusal leaves the caller's path as it was.
        std::wstring path = L"unchanged";
        EXPECT_EQ(MakeNotePath(c.id, path), c.ok);
        EXPECT_EQ(path, c.ok ? L"Data\\Interface\\Note\\" + std::wstring(c.id) + L".xml" : L"unchanged");
        EXPECT_EQ(hinttest::LogHolds(log, L"is refused"), !c.ok);
    }

    // A refused id leaves its page empty; the other page still loads.
    g_profile.diaryPages = {L"..\\..\\Dnevnik", L"p002"};
    kvrcore::CDebugCapture log;
    CDnevnik& d = Open();
    EXPECT_EQ(d.GetLeftForm(), nullptr);
    ASSERT_NE(d.GetRightForm(), nullptr);
    EXPECT_EQ(d.GetRightForm()->GetChild(L"Text")->GetText(), L"page 2");
    EXPECT_TRUE(hinttest::LogHolds(log, L"is refused"));
}

TEST_F(Diary, PageFiveShowsThePlayersNameAndPagesTurnWithAShortFade) {
    SetNotes(6);
    // Saved page 4 counts from 0, so the left page is 5, the note with the name label.
    g_profile.diaryPage = 4;
    CDnevnik& d = Open();
    ASSERT_NE(d.GetLeftForm(), nullptr);
    EXPECT_EQ(d.GetLeftForm()->GetChild(L"PlayerName")->GetText(), L"Anna");

    // Left: fades out over 1/18 s, turns, fades in over 1/18 s.
    EXPECT_EQ(Click(d, 60, 400), 0);
    // Half of the 1/18 s fade, so one step brings the fade to 0.5.
    const float dt = 1.0f / 36.0f;
    d.Update(dt, env.cursor.get());
    EXPECT_NEAR(d.GetPageFade(), 0.5f, 1e-4f);
    // The page number must not change until the old pages have faded out.
    EXPECT_EQ(d.GetLeftPage(), 5);
    d.Update(dt, env.cursor.get());
    // The tiny extra step covers rounding that might leave the fade just above zero after two half
    // steps.
    d.Update(dt * 0.01f, env.cursor.get());
    EXPECT_EQ(d.GetLeftPage(), 3);
    EXPECT_EQ(d.GetPageFade(), 0.0f);
    EXPECT_EQ(d.GetChild(L"LPageLeft")->GetText(), L"3");
    d.Update(dt, env.cursor.get());
    d.Update(dt, env.cursor.get());
    EXPECT_NEAR(d.GetPageFade(), 1.0f, 1e-4f);
    EXPECT_NEAR(d.GetLeftForm()->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_EQ(g_profile.diaryPage, 2);

    // Right: the last pages, where the button is off.
    for (int turn = 0; turn < 2; ++turn) {
        Click(d, 960, 400);
        // Six steps of 1/36 s cover fading out and in, two steps each, with room for the turn
        // between. The first click goes from 3 to 5; the second finds the button off.
        for (int i = 0; i < 6; ++i) d.Update(dt, env.cursor.get());
    }
    EXPECT_EQ(d.GetLeftPage(), 5);
    EXPECT_EQ(d.GetChild(L"BRight")->GetEnable(), 0);
    Click(d, 960, 400);
    for (int i = 0; i < 6; ++i) d.Update(dt, env.cursor.get());
    EXPECT_EQ(d.GetLeftPage(), 5);
}

TEST_F(Diary, MapTutorialHintOncePerProfileWithTutorialsOn) {
    struct SCase {
        int mapHintShown, tutorialsOn;
        bool hint;
    } const cases[] = {{0, 1, true}, {1, 1, false}, {0, 0, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapHintShown << " " << c.tutorialsOn);
        // The rows share one hint menu, so a hint queued by the row before must go before the
        // queue is counted.
        GetHintMenu(0)->Close(1, 0.0f);
        g_profile.mapHintShown = c.mapHintShown;
        g_profile.tutorialHintsOn = c.tutorialsOn;
        CDnevnik& d = *GetDnevnik();
        d.OpenAtEpisode(nullptr);
        EXPECT_EQ(g_profile.diaryHintShown, 1);
        // Animate returns 0 while opening and 1 once done. A quarter second gives alpha 0.5, so
        // opening takes half a second.
        EXPECT_EQ(d.Animate(0.25f), 0);
        EXPECT_NEAR(d.GetAlpha(), 0.5f, 1e-6f);
        EXPECT_EQ(d.Animate(0.25f), 1);
        EXPECT_EQ(d.GetState(), 0);
        CHintMenu* hint = GetHintMenu(0);
        ASSERT_EQ(hint->GetQueue().size(), c.hint ? 1u : 0u);
        if (c.hint) {
            EXPECT_EQ(hint->GetQueue()[0].name, L"HintKarta");
            EXPECT_EQ(hint->GetQueue()[0].fadeSpeed, 2.0f);
        }
    }
    // While the hint is up the close button is not updated; the map button opens the map, turns the
    // tutorials off when the box's check is ticked and closes the hint.
    g_profile.mapHintShown = 0;
    g_profile.tutorialHintsOn = 1;
    CDnevnik& d = *GetDnevnik();
    CHintMenu* hint = GetHintMenu(0);
    d.OpenAtEpisode(nullptr);
    d.Animate(1.0f);
    d.Update(1.0f, env.cursor.get());
    ASSERT_TRUE(hint->IsShown());
    EXPECT_EQ(Click(d, 940, 40), 0);
    EXPECT_EQ(d.GetState(), 0);
    // GetChild gives a general element; the cast reaches SetCheck and yields null if the child is
    // of another type.
    auto* check = dynamic_cast<kvrgame::CGUICheckBox*>(hint->GetBox()->GetChild(L"Check"));
    ASSERT_NE(check, nullptr);
    check->SetCheck(1);
    EXPECT_EQ(Click(d, 140, 720), 0);
    EXPECT_TRUE(d.IsMapOpen());
    EXPECT_EQ(GetMap()->GetState(), 1);
    // Opening the map counts as having seen the hint, so it does not come back for this profile.
    EXPECT_EQ(g_profile.mapHintShown, 1);
    EXPECT_EQ(g_profile.tutorialHintsOn, 0);
    EXPECT_TRUE(hint->GetQueue().empty());
}

TEST_F(Diary, TheMapsCloseButtonClosesTheDiaryAndItsDiaryButtonReturns) {
    SetNotes(2);
    CDnevnik& d = Open();
    EXPECT_EQ(Click(d, 140, 720), 0); // the map
    ASSERT_TRUE(d.IsMapOpen());
    CMap* map = GetMap();
    d.Update(0.5f, env.cursor.get()); // the map opens
    EXPECT_EQ(map->GetState(), 0);
    EXPECT_EQ(Click(d, 60, 120), 0); // the map's diary button
    // The map is at 1 while opening, 0 when open, and -2 while it closes back to the diary.
    EXPECT_EQ(map->GetState(), -2);
    d.Update(0.3f, env.cursor.get());
    // After 0.3 s the map is still closing and counts as open; the second step, 0.6 s in all, ends
    // it.
    EXPECT_TRUE(d.IsMapOpen());
    d.Update(0.3f, env.cursor.get());
    EXPECT_FALSE(d.IsMapOpen());

    EXPECT_EQ(Click(d, 140, 720), 0);
    d.Update(0.5f, env.cursor.get());
    EXPECT_EQ(Click(d, 940, 120), 1); // the map's close button closes both
    EXPECT_EQ(d.GetState(), -1);
    EXPECT_EQ(d.Animate(0.25f), 0);
    // The map fades together with the diary: a quarter of a second into closing, both are half
    // gone.
    EXPECT_NEAR(map->GetAppliedAlpha(), 0.5f, 1e-5f);
    EXPECT_EQ(d.Animate(0.3f), 1);

    // The panel's open-book button: the next update starts the closing.
    d.OpenAtEpisode(nullptr);
    d.Animate(1.0f);
    d.RequestClose();
    // RequestClose only leaves a request; this update, with no time passing, acts on it and
    // returns 1, like a click on the close button.
    EXPECT_EQ(d.Update(0.0f, env.cursor.get()), 1);
    EXPECT_EQ(d.GetState(), -1);
    EXPECT_EQ(d.Animate(0.6f), 1);
    d.OpenAtEpisode(nullptr);
    d.Animate(1.0f);
    EXPECT_EQ(Click(d, 940, 40), 1); // its own close button
}

} // namespace
