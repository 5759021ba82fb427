// The ways beyond the first scene, played as a person plays them: a new player goes through the first scene's
// door to the lighthouse room, down its hatch to the cellar, follows the cellar's tutorial (the stone, the matches
// onto the candle, the hint button), finds the rest of its list (the two shells share a line) and takes the
// magnifier through the item-found window; then along the scene chain to the doll's room, through its doors to both region galleries and back,
// and up to the lighthouse room again. Input events only, a fixed frame time; state is only read, to check
// the checkpoints: the scenes, the list, the inventory, the diary pages and map locations on disk.
#include <algorithm>

#include "KVRGame/GameSoundSystem.h"
#include "PlaythroughRun.h"

namespace {

constexpr SPoint kPrev{49, 600}, kNext{975, 600}, kRg1Back{940, 595};
constexpr SPoint kGallery1{190, 310}, kGallery2{834, 310}, kMagnifier{650, 470};
constexpr SPoint kBubbleOk{712, 291}; // the cellar's list bubble's OK

struct SHogPart {
    const char* what;
    SPoint at;
};
// After the stone the tutorial leads to the matches and the candle; the other parts come after its bubbles.
constexpr SHogPart kCellarRest[] = {
    {"the first shell", {585, 170}}, {"the second shell", {145, 520}}, {"the blue feather", {830, 340}},
    {"the horseshoe", {460, 440}},
};

bool Holds(const std::vector<std::wstring>& list, const wchar_t* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class StoryWaysRun : public Playthrough {
protected:
    bool Sounding(const wchar_t* name) const {
        kvrgame::CGameSoundSystem* sound = app ? app->GetCore()->GetSound() : nullptr;
        return sound && sound->GetSoundState(name) == kvrgame::SOUND_PLAYING;
    }
};

TEST_F(StoryWaysRun, FromTheLighthouseRoomThroughTheCellarToBothGalleriesAndBack) {
    kvrcore::CDebugCapture log;

    // A new player, the intro skipped, the keeper's words; the key opens the door to the lighthouse room.
    NewPlayerToTheFirstScene("Ivo", nullptr);
    KeyFoundAndThroughTheDoor();
    // Each place has its ambient loop: the rain here, the draught in the cellar.
    script.Until("the rain", [this] { return Sounding(L"AS_Ep01_rain"); }, 120);

    // The hatch: the cellar's list names the parts still to find, one line for both shells.
    ClickAt("the hatch", kHatch);
    WaitScene(L"Hog_0_1.xml", 600);
    script.Until("the draught", [this] { return Sounding(L"AS_Veter_vnutri_R"); }, 120);
    script.Wait(40);
    size_t partsAtEntry = 0;
    script.Do("the list at entry", [&] {
        SComplexItemState* kamen = nullptr;
        if (g_logicSave.FindPieceList(L"hog", L"Kamen", kamen) && kamen) partsAtEntry = kamen->pieces.size();
    });
    Shot("ways_01_cellar");
    CellarBubbles();
    for (const SHogPart& part : kCellarRest) {
        ClickAt(part.what, part.at);
        script.Wait(45);
    }
    script.Until("the list done", [] { return g_logicSave.GetPieceListState(L"hog", L"Kamen") == 3; }, 300);
    // The magnifier goes to the inventory through the item-found window.
    ClickAt("the magnifier", kMagnifier);
    script.Until("the magnifier in the inventory", [] { return g_profile.FindCounter(L"H1Lupa") > 0; }, 120);
    script.Wait(60);
    Shot("ways_02_item_window");
    ClickAt("the item window's OK", kItemOk);
    script.Wait(90);
    script.Until("the cellar's diary page", [] { return Holds(g_profile.diaryPages, L"p008"); }, 120);
    Shot("ways_03_cellar_done");

    // Along the chain to the doll's room, into each gallery and back, then up to the lighthouse room.
    ClickAt("the way on", kNext);
    WaitScene(L"Hog_0_2.xml", 600);
    ClickAt("the first gallery's door", kGallery1);
    WaitScene(L"Back_RG1.xml", 600);
    Shot("ways_04_region_gallery");
    ClickAt("the way back", kRg1Back);
    WaitScene(L"Hog_0_2.xml", 600);
    ClickAt("the second gallery's door", kGallery2);
    WaitScene(L"Back_RG2.xml", 600);
    ClickAt("the way back", kPrev);
    WaitScene(L"Hog_0_2.xml", 600);
    ClickAt("the way back to the cellar", kPrev);
    WaitScene(L"Hog_0_1.xml", 600);
    // The scene class shows its list bubble at every entry; its OK closes it.
    script.Wait(30);
    ClickAt("the list bubble's OK", kBubbleOk);
    script.Wait(30);
    ClickAt("the way up", kPrev);
    WaitScene(L"Back_LR1.xml", 600);
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_EQ(partsAtEntry, 5u) << "the cellar's list holds all five parts";
    // Closing the window saved what the ways opened.
    CPlayerProfile saved = SavedProfile(L"Ivo");
    EXPECT_GT(saved.FindCounter(L"H1Lupa"), 0);
    for (const wchar_t* page : {L"p001", L"p002", L"p005", L"p007", L"p008", L"p009"})
        EXPECT_TRUE(Holds(saved.diaryPages, page)) << kvrcore::WideToUtf8(page);
    for (const wchar_t* place : {L"Back_S1", L"Back_LR1", L"Hog_0_1", L"Hog_0_2", L"Back_RG1", L"Back_RG2"})
        EXPECT_TRUE(Holds(saved.mapLocations, place)) << kvrcore::WideToUtf8(place);
    EXPECT_GT(shotsSaved, 0);
    ExpectOnlyExplainedLog(log);
}

} // namespace
