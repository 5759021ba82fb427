/*
 * Builds a working game panel from files registered in memory. AddPanelFiles supplies the models,
 * triggers and forms, and SetUp then fills the logic with items, prepares the sounds and loads the
 * panel. A test places the cursor, injects mouse buttons and calls the panel's Update, then reads
 * the outcome from the panel, from the call list of the recording episode or from the sound
 * states. The logic and the profile are globals, so SetUp gives them new values and TearDown
 * resets them.
 */
#pragma once
// Test environment of the game panel: a window with input (no drawing device unless asked), the panel's
// form, models and triggers in memory, a logic object with push items, the panel's sounds on a silent clock,
// an episode that records what the panel asks of it, and a panel whose hint boxes and diary the test sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/PredmetMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Sound/WavMaker.h"

namespace paneltest {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

// A flat square of half size h placed at (x, y, z).
inline kvrcore::SModelData Square(const std::wstring& name, float x, float z, float h = 20.0f,
                                  float y = 0.0f) {
    // The two triangles lie flat at local y = 0 and are centred on the origin, so the translation
    // alone places the square. With x = -300 and h = 20 it covers x from -320 to -280.
    return gltest::Model(
        name, Mat4f::Translation(x, y, z),
        {gltest::Triangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {-h, 0, h}})});
}

// Slot frames 100 apart from x = -300 at z = -330.
constexpr float kSlotX = -300.0f;
constexpr float kSlotZ = -330.0f;
constexpr float kSpacing = 100.0f;

// AddSounds builds the sound table from this list and Silence stops what it names, so a sound
// added here is covered by both.
inline const char* const kSounds[] = {"Otkrytie_dnevnika",
                                      "Zakrytie_dnevnika",
                                      "Popadanie_obekta_na_igrovuyu_panel",
                                      "Sbrasyvanie_obekta_na_igrovuyu_panel",
                                      "Vzyatie_obekta_s_igrovoi_paneli",
                                      "Poyavlenie_podskazki",
                                      "Vzyatie_prizrachnogo_obekta",
                                      "Poluchenie_obekta",
                                      "Otkrytie_okna",
                                      "Zakrytie_okna"};

// The item names of the logic: "Item01" ... "Item60".
inline std::wstring ItemName(int i) {
    // The precision pads to two digits, so 3 gives Item03. The item models and the keys of
    // pushItems are both built here, which keeps them in step.
    return kvrcore::FormatW(L"Item%.2d", i);
}

// A button element with a hit rectangle in the layout (x right, y down).
inline std::string Button(const std::string& name, int x, int y, int w = 40, int h = 40) {
    // The name goes into the attribute without escaping, so it must not contain quotes or markup
    // characters.
    return "<Button Name=\"" + name + "\" X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
           "\" W=\"" + std::to_string(w) + "\" H=\"" + std::to_string(h) + "\"/>";
}

// The extra text lands inside the GUI element after the standard controls, so it has to be
// well-formed elements, such as the result of Button.
inline std::string PanelForm(const std::string& extra = "") {
    std::string gui = Button("BDnevnik", 20, 700) + Button("BDnevnikClose", 20, 650) +
                      Button("BLeft", 100, 700) + Button("BRight", 900, 700) + Button("BMenu", 960, 20) +
                      Button("BHintKE", 960, 700) + Button("BStrategy", 960, 80) + Button("BSkip", 960, 640) +
                      "<Label Name=\"LOstalos\" Text=\"Left:\" X=\"400\" Y=\"600\" W=\"100\" H=\"20\"/>"
                      "<Label Name=\"LTextMiniGame\" X=\"400\" Y=\"620\" W=\"100\" H=\"20\"/>"
                      "<Label Name=\"LGhost\" X=\"10\" Y=\"10\" W=\"80\" H=\"20\"/>"
                      "<Label Name=\"L_MoveText\" X=\"10\" Y=\"40\" W=\"80\" H=\"20\"/>";
    // L_Hog_L1 lands at x = 200 and L_Hog_L8 at x = 900. The step of 100 against a width of 90
    // keeps these labels from overlapping one another.
    for (int i = 1; i <= 8; ++i) {
        gui += "<Label Name=\"L_Hog_L" + std::to_string(i) + "\" X=\"" + std::to_string(100 + 100 * i) +
               "\" Y=\"700\" W=\"90\" H=\"20\"/>";
    }
    return "<Form Name=\"GamePanel\"><GUI>" + gui + extra + "</GUI></Form>";
}

// The panel's model, trigger and form files. withPlace false leaves out the item window's placement.
inline bool AddPanelFiles(const std::string& form = PanelForm(), bool withPlace = true) {
    // Stops with false at the first model file that cannot be added, so the two forms are
    // registered only after all the models are in.
    std::vector<kvrcore::SModelData> models;
    // Rect_01 is centred at -300 and Rect_07 at -300 + 100 * 6 = 300. With a half size of 40,
    // neighbouring slots have a gap of 20 between them, where a point hits neither.
    for (int i = 1; i <= 7; ++i)
        models.push_back(
            Square(kvrcore::FormatW(L"Rect_0%i", i), kSlotX + kSpacing * (i - 1), kSlotZ, 40.0f));
    for (const wchar_t* n : {L"B_hintKE_dis", L"B_hintKE_def", L"Alpha_hintKE", L"B_skip_dis", L"B_skip_def",
                             L"Alpha_skip", L"Ostalos_nayti_poloska", L"Alpha_ekran", L"Dirka"})
        models.push_back(Square(n, 400.0f, -330.0f));
    for (int i = 1; i <= 17; ++i)
        models.push_back(Square(kvrcore::FormatW(L"O_DnevnikAnim_%.2d", i), -480.0f, -330.0f));
    if (!gltest::AddModelFile(L"Data\\Models\\BK_game_panel.kvrm", std::move(models))) return false;
    if (!gltest::AddModelFile(L"Data\\Models\\BK_game_panel.kvrt",
                              {Square(L"Kursor_panel_T", 0.0f, -330.0f, 60.0f)}))
        return false;
    if (!gltest::AddModelFile(L"Data\\Models\\Hint_effect.kvrm",
                              {Square(L"A_innerHint", 0, 0), Square(L"A_outerHint", 0, 0)}))
        return false;
    if (!gltest::AddModelFile(L"Data\\Models\\ZARU3_morfing_effect.kvrm",
                              {Square(L"A_morfEffectOverlay", 0, 0)}))
        return false;
    if (!gltest::AddModelFile(L"Data\\Models\\ghost_window.kvrm", {Square(L"ghost_window_back", -400, 300)}))
        return false;
    if (!gltest::AddModelFile(L"Data\\Models\\ghost_window.kvrt", {Square(L"Close_window_T", -400, 300)}))
        return false;
    std::vector<kvrcore::SModelData> place;
    // The arguments after the name are x, z, half size and y, so the placement sits at (10, 30,
    // 20). Without it the file still holds one trigger under another name, which tests a missing
    // trigger and not a missing or empty file.
    if (withPlace)
        place.push_back(Square(L"Object_place_T", 10.0f, 20.0f, 5.0f, 30.0f));
    else
        place.push_back(Square(L"Other_T", 0, 0));
    if (!gltest::AddModelFile(L"Data\\Models\\Object_found_window.kvrt", std::move(place))) return false;
    std::vector<kvrcore::SModelData> items;
    // SetUp loads each of these models by name and asserts success, so its loop must not run past
    // this bound.
    for (int i = 1; i <= 60; ++i) items.push_back(Square(ItemName(i), 0, 0, 10.0f));
    if (!gltest::AddModelFile(L"Data\\Predmets\\Items.kvrm", std::move(items))) return false;
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Interface\\GamePanel.xml", form);
    fs.AddMemoryFile(L"Data\\Interface\\PredmetMenu.xml",
                     std::string("<Form Name=\"PredmetMenu\"><GUI>") + Button("BOk", 492, 500) +
                         "<Label Name=\"Text\" X=\"400\" Y=\"300\" W=\"200\" H=\"20\"/>"
                         "<Label Name=\"L_Item\" X=\"400\" Y=\"330\" W=\"200\" H=\"20\"/></GUI></Form>");
    return true;
}

// What the panel asked of the episode, in order, and the answers it gets.
class CRecEpisod : public CBaseEpisod {
public:
    // Event 'Door' in phase 1 with a probe and mask 0 is recorded as 'FireEvent Door 1 probe 0'.
    // The entry is written before the answer is chosen, so refused events appear in the list too.
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        calls.push_back(L"FireEvent " + std::wstring(name) + L" " + std::to_wstring(phase) +
                        (probe ? L" probe" : L"") + L" " + std::to_wstring(mask));
        return refused.count(name) ? 0 : 1;
    }
    // Takes no notice of the refused set: a back event succeeds whatever its name.
    int FireBackEvent(const wchar_t* name, int, const SActionInfo*, int) override {
        calls.push_back(L"FireBackEvent " + std::wstring(name));
        return 1;
    }
    bool ClickHint() override {
        calls.push_back(L"ClickHint");
        return false;
    }
    int UseHint() override {
        calls.push_back(L"UseHint");
        return hintAnswer;
    }
    bool RequestMenu() override {
        calls.push_back(L"RequestMenu");
        return true;
    }
    bool RequestGuide() override {
        calls.push_back(L"RequestGuide");
        return true;
    }
    // Answered without an entry in calls, as are IsReplacementItem, BuildComplexHogList, HasObject
    // and GetState. How often the panel asks these therefore does not disturb a comparison of the
    // list.
    bool CanOpenMenu() override { return canOpenMenu; }
    void OpenDiary() override { calls.push_back(L"OpenDiary"); }
    bool DrawsCursorItem(const std::wstring& name, const Vec3f&) override {
        calls.push_back(L"DrawsCursorItem " + name);
        return drawsCursorItem;
    }
    void ClearPanelItem(const std::wstring& name) override { calls.push_back(L"ClearPanelItem " + name); }
    bool IsReplacementItem(const std::wstring& item) override { return item == L"Item02"; }
    int BuildComplexHogList(std::vector<SHogLine>& out, const std::wstring& item) override {
        // The output is replaced on each call, so lines of an earlier item never linger. An item
        // other than hogItem gives an empty list and the count 0.
        out = item == hogItem ? hogLines : std::vector<SHogLine>{};
        return static_cast<int>(out.size());
    }
    // Objects exist by default; a test names the exceptions in missing.
    bool HasObject(const std::wstring& name) override { return !missing.count(name); }
    void AddSimpleTask(const std::wstring& list, const std::wstring& item, const std::wstring& text,
                       const std::wstring& region, int alwaysPick) override {
        // The brackets keep an empty text or region visible as [] in the recorded entry.
        calls.push_back(L"AddSimpleTask " + list + L" " + item + L" [" + text + L"] [" + region + L"] " +
                        std::to_wstring(alwaysPick));
    }
    int GetState() override { return state; }

    std::vector<std::wstring> calls;
    std::set<std::wstring> refused;
    std::set<std::wstring> missing;
    int hintAnswer = 1;
    bool canOpenMenu = true;
    bool drawsCursorItem = false;
    std::wstring hogItem;
    std::vector<SHogLine> hogLines;
};

// A panel whose hint boxes and diary the test sets.
class CTestPanel : public CGamePanel {
public:
    using CGamePanel::CGamePanel;
    // An empty name stands for a hidden box. IsHintBoxShown works from the name, so the two
    // answers cannot disagree.
    std::wstring box[2];
    float diaryOpening = 0.0f;
    int diaryCloses = 0;

protected:
    bool IsHintBoxShown(int i) override { return i < 2 && !box[i].empty(); }
    std::wstring GetHintBoxName(int i) override { return i < 2 ? box[i] : std::wstring(); }
    float GetDiaryOpening() override { return diaryOpening; }
    // Only counts the request; diaryOpening keeps its value until the test changes it.
    void CloseDiary() override { ++diaryCloses; }
};

class PanelTest : public ::testing::Test {
protected:
    // The window comes first because the item models and the panel are constructed with its core,
    // and the files come before anything that loads from them. The sound system is attached to the
    // core before the panel is created.
    void SetUp() override {
        ASSERT_TRUE(env.Init(1024, 768, false));
        ASSERT_TRUE(AddPanelFiles());
        g_profile = CPlayerProfile();
        g_config.cheatOn = 0;
        auto* logic = new CLogic();
        for (int i = 1; i <= 60; ++i) {
            // This object lives for one pass of the loop and serves only to load the mesh that the
            // item keeps.
            kvrgame::CStaticObject3D model(env.core.get());
            ASSERT_GT(model.LoadModel(L"Data\\Predmets\\Items.kvrm", ItemName(i).c_str(), 11, 0), 0);
            SPredmetInfo& info = logic->pushItems[ItemName(i)];
            info.model = model.GetMesh();
            info.TextPanel = L"Text " + ItemName(i);
            // Item03 has a count of 4 and the other items 1, which gives tests one item with
            // several pieces.
            info.Count = i == 3 ? 4 : 1;
        }
        g_logic.reset(logic);
        AddSounds();
        env.core->SetSound(&sound);
        panel = std::make_unique<CTestPanel>(env.core.get());
        ASSERT_EQ(panel->Load(L"Data\\Interface\\GamePanel.xml", 9), 0);
        panel->SetEpisode(&episode);
    }
    void TearDown() override {
        // The panel goes first, while the core, sounds, logic and episode it was set up with still
        // exist. The core's sound pointer is cleared before Release, so the core does not hold on
        // to a released sound system.
        panel.reset();
        env.core->SetSound(nullptr);
        sound.Release();
        g_logic.reset();
        g_profile = CPlayerProfile();
    }
    void AddSounds() {
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"DataLoc\\Sounds\\panel.wav", soundtest::MakeWav(0.5));
        std::string table = "<Sounds>";
        for (const char* n : kSounds)
            table +=
                std::string("<Sound Name=\"") + n + "\" File=\"DataLoc\\Sounds\\panel.wav\" Channel=\"2\"/>";
        fs.AddMemoryFile(L"DataLoc\\Sounds\\PanelSounds.xml", table + "</Sounds>");
        // The clock stands still at 100 seconds, so no time passes for the half-second sound
        // however long a test takes.
        sound.SetClock([] { return 100.0; });
        sound.Init(4);
        // LoadSounds is expected to give 1, whereas SetUp expects 0 from the panel's Load.
        ASSERT_EQ(1, sound.LoadSounds(L"DataLoc\\Sounds\\PanelSounds.xml", nullptr));
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }
    // Lets a test tell a newly started sound from one left over from an earlier step.
    void Silence() {
        for (const char* n : kSounds) sound.Stop(kvrcore::Utf8ToWide(n).c_str(), 0.0f);
    }

    kvrcore::CInputSystem* Input() { return env.core->GetInput(); }
    kvrgame::CMouseCursor* Cursor() { return env.cursor.get(); }
    // The cursor at an interface-plane point (x right, z up).
    void Point(float x, float z) { Cursor()->SetPosition3D(Vec3f(x, 0.0f, z), 1); }
    // The cursor at a layout point of the form (x right, y down).
    void PointLayout(float x, float y) { Point(x - 512.0f, 384.0f - y); }
    // One frame with a button going down (state 1), one with it going up (state 4).
    void Press(int button) {
        // Only the input system advances here. The panel learns of the button when the test calls
        // its Update, which must happen before the next input frame.
        Input()->InjectMouseButton(button, true, 0, 0);
        Input()->Update();
    }
    void Release(int button) {
        Input()->InjectMouseButton(button, false, 0, 0);
        Input()->Update();
    }
    // An input frame with no new event, which ends the just-pressed or just-released state of the
    // frame before.
    void Quiet() { Input()->Update(); }
    // A click on a form button: the frame it goes down, then the frame it comes up.
    void ClickAt(float layoutX, float layoutY, float dt = 0.0f) {
        // The window centre (512, 384) maps to (0, 0) on the interface plane. The middle of
        // BDnevnik, layout (40, 720), becomes x = -472 and z = -336.
        PointLayout(layoutX, layoutY);
        Press(0);
        panel->Update(dt, Cursor());
        Release(0);
        panel->Update(dt, Cursor());
        // Moves past the release, so a later panel update does not take it for a second click.
        Quiet();
    }
    void AddItems(int n, const wchar_t* source = L"start") {
        // Adds Item01 up to the given number, which must not exceed 60, since SetUp puts no
        // further items in the logic.
        for (int i = 1; i <= n; ++i) panel->AddSimpleObject(ItemName(i).c_str(), source, 0, 0);
    }

    // Members are destroyed in reverse order, so the environment with its core outlives the sound
    // system, the episode and the panel.
    gltest::CEnv env;
    kvrgame::CGameSoundSystem sound;
    CRecEpisod episode;
    std::unique_ptr<CTestPanel> panel;
};

} // namespace paneltest
