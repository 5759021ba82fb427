// The lighthouse room of the sample story played in the running program with mouse and keys only: the
// console's "back_lr1", the cabinet's window growing out of the click and closed by its cross and by Esc,
// the cabinet completed and retired (also after the progress is saved and the game started again), the
// desk's lever and the door up the stairs to the effect viewer.
#include <gtest/gtest.h>

#include <cmath>

#include "Interface/GamePanel.h"
#include "KVRGame/StaticObject3D.h"
#include "Regions/BaseRegion.h"
#include "ScriptedRun.h"

namespace {

using runtest::kDikEscape;

// Design points of the room (1024 x 768): the room's own objects, then the cabinet's window and the desk's
// at rest (50 up from the models' places).
struct SPoint {
    int x, y;
};
constexpr SPoint kCabinet{170, 390}, kDesk{510, 520}, kDoor{830, 180};
constexpr SPoint kCross{788, 104}, kCup{350, 285}, kBook{655, 400}, kLever{510, 310};

class SampleRoomRun : public runtest::CScriptedRun {
protected:
    CBaseLevel* Room() const { return Scene(L"Back_LR1.xml"); }
    CBaseRegion* Open() const { return Room() ? Room()->openRegion : nullptr; }
    const SBackRenderObject& Entry(const wchar_t* name) const {
        return Room()->entries.at(static_cast<size_t>(Room()->FindEntry(name)));
    }
    bool Has(const wchar_t* item) const {
        CGamePanel* panel = GetGamePanel();
        for (int i = 0; panel && i < panel->GetItemCount(); ++i)
            if (panel->GetItem(i).name == item) return true;
        return false;
    }
    // Enters the room from the scene the episode shows.
    void EnterRoom() {
        script.Until("a scene on screen", [this] {
            return Episode() && Episode()->GetState() == CBaseEpisod::STATE_SCENE;
        }, 2000);
        Type(L"back_lr1");
        script.Until("the room on screen", [this] { return Room() != nullptr; }, 1000);
    }
    // Opens the cabinet's window by a click and waits until it is open.
    void OpenCabinet() {
        ClickAt("the cabinet", kCabinet.x, kCabinet.y);
        script.Until("the cabinet's window open", [this] {
            return Open() && Open()->windowState == CBaseRegion::kOpen;
        });
    }
    void UntilClosed(const std::string& what) {
        script.Until(what, [this] { return Room() && !Room()->openRegion && Room()->IsIdle(); });
    }
};

TEST_F(SampleRoomRun, TheRoomIsPlayedWithTheMouseAndStaysDoneAfterASave) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(Launch(L"Step_002"));
    EnterRoom();
    int blockBefore = 0;
    // The start switches the door off (it has a camera target); the room's start list opens it again.
    script.Until("the door open again", [this] { return Entry(L"LR1_Door").interactive == 1; }, 10);
    script.Do("the room as it starts", [&] {
        CBaseLevel* room = Room();
        blockBefore = room->inputBlockCount;
        EXPECT_EQ(room->portalMarkers.size(), 3u);
        EXPECT_EQ(Entry(L"LR1_Back").interactive, 1);
        EXPECT_EQ(Entry(L"LR1_Hatch").interactive, 1);
        EXPECT_EQ(Entry(L"LR1_Cabinet").pickState, 1);
        EXPECT_EQ(g_profile.mapLocation, L"Back_LR1") << "the map's location follows the scene";
    });

    // The cabinet: the window starts where the click was, over the darkening room, and grows to its place.
    ClickAt("the cabinet", kCabinet.x, kCabinet.y);
    script.Until("the cabinet's window opening", [this] { return Open() != nullptr; });
    script.Wait(2);
    script.Do("the window leaves the click", [&] {
        CBaseRegion* region = Open();
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->GetName(), L"Back_LR1_reg_1.xml");
        EXPECT_EQ(region->GetOpenerName(), std::wstring(L"LR1_Cabinet"));
        EXPECT_NEAR(region->startPoint.x, kCabinet.x - 512.0f, 1.0f);
        EXPECT_NEAR(region->startPoint.z, 384.0f - kCabinet.y, 1.0f);
        EXPECT_EQ(region->windowState, CBaseRegion::kOpening);
        EXPECT_EQ(Room()->inputBlockCount, blockBefore + 1);
    });
    script.Until("the cabinet's window open", [this] { return Open() && Open()->windowState == CBaseRegion::kOpen; });
    script.Do("the window at its place over the darkened room", [&] {
        CBaseRegion* region = Open();
        EXPECT_FLOAT_EQ(region->cameraTransform.m[12], 0.0f);
        EXPECT_FLOAT_EQ(region->cameraTransform.m[14], 50.0f);
        EXPECT_FLOAT_EQ(region->cameraTransform.m[0], 1.0f);
        ASSERT_NE(Room()->overlayQuad, nullptr);
        EXPECT_GT(Room()->overlayQuad->GetAlpha(), 0.5f);
    });

    // Its cross closes it; so does Esc once it is open again. Nothing is found either time.
    ClickAt("the cross", kCross.x, kCross.y);
    UntilClosed("closed by the cross");
    script.Do("closed, not done", [&] {
        EXPECT_EQ(Entry(L"LR1_Cabinet").pickState, 1);
        EXPECT_EQ(Room()->inputBlockCount, blockBefore);
        EXPECT_LT(Room()->overlayQuad->GetAlpha(), 0.01f);
    });
    OpenCabinet();
    PressKey("Esc", kDikEscape);
    UntilClosed("closed by Esc");
    script.Do("Esc closed only the window", [&] {
        EXPECT_EQ(Entry(L"LR1_Cabinet").pickState, 1);
        EXPECT_EQ(Room()->inputBlockCount, blockBefore);
        EXPECT_EQ(logic->mode, LOGIC_MODE_EPISODE) << "no Esc menu over the room";
        EXPECT_FALSE(Has(L"Key"));
    });

    // Both finds complete it: a second's hold, the window closes, the cabinet is retired and gives the key.
    OpenCabinet();
    ClickAt("the cup", kCup.x, kCup.y);
    ClickAt("the book", kBook.x, kBook.y);
    script.Until("the completed window closing", [this] { return Room() && Room()->GetActiveMode() == 12; });
    script.Wait(25);
    script.Do("held for a second", [&] { EXPECT_NE(Open(), nullptr) << "still held half a second later"; });
    UntilClosed("the completed window closed");
    script.Do("the cabinet retired", [&] {
        EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"LR1_Cup"), 3);
        EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"LR1_Book"), 3);
        EXPECT_EQ(g_logicSave.GetListItemState(L"region", L"LR1_Cabinet"), 3);
        EXPECT_NE(Entry(L"LR1_Cabinet").pickState, 1);
        EXPECT_TRUE(Has(L"Key"));
        EXPECT_EQ(Room()->inputBlockCount, blockBefore);
    });
    ClickAt("the retired cabinet", kCabinet.x, kCabinet.y);
    script.Wait(5);
    script.Do("a retired cabinet opens nothing", [&] { EXPECT_EQ(Open(), nullptr); });

    // The desk: no frame, over the panel; its lever takes it away at once, darkening and all.
    ClickAt("the desk", kDesk.x, kDesk.y);
    script.Until("the desk's window open", [this] { return Open() && Open()->windowState == CBaseRegion::kOpen; });
    script.Do("the desk's window", [&] {
        EXPECT_EQ(Open()->GetName(), L"Back_LR1_reg_2.xml");
        EXPECT_EQ(Open()->showFrame, 0);
        EXPECT_EQ(Open()->drawOverPanel, 1);
    });
    ClickAt("the lever", kLever.x, kLever.y);
    script.Wait(1); // the click is seen in the next frame's update
    script.Do("gone in the frame of the click", [&] {
        EXPECT_EQ(Open(), nullptr);
        EXPECT_EQ(Room()->GetActiveMode(), 0);
        EXPECT_LT(Room()->overlayQuad->GetAlpha(), 0.01f);
        EXPECT_EQ(Room()->inputBlockCount, blockBefore);
    });

    // The door up the stairs: its sound and the camera move, then the effect viewer.
    ClickAt("the door", kDoor.x, kDoor.y);
    script.Wait(1);
    script.Do("the door's sound and camera", [&] {
        EXPECT_TRUE(Sounding(L"Perehod_na_sleduyuschii_bek"));
        EXPECT_FALSE(Sounding(L"Perehod_na_predyduschii_bek"));
        CBaseEpisod* e = Episode();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->currentBack, nullptr);
        EXPECT_NE(e->currentBack->cameraState, 0) << "the camera moves to the door";
    });
    script.Until("the effect viewer on screen", [this] { return Scene(L"Back_FX1.xml") != nullptr; }, 1000);
    script.Do("the viewer is off the map", [&] { EXPECT_EQ(g_profile.mapLocation, L"Back_LR1"); });
    Run();
    for (const auto& r : log.Records())
        EXPECT_EQ(r.text.find(L"Start level"), std::wstring::npos) << kvrcore::WideToUtf8(r.text);
    Stop();

    // Saved on the way out; started again, the game resumes the episode and the cabinet stays retired.
    const CPlayerProfile saved = SavedProfile(L"Anna");
    EXPECT_EQ(saved.resumeStep, L"Step_003");
    ASSERT_NO_FATAL_FAILURE(Launch(nullptr));
    EnterRoom();
    script.Do("still retired", [&] {
        EXPECT_EQ(g_logicSave.GetListItemState(L"region", L"LR1_Cabinet"), 3);
        EXPECT_NE(Entry(L"LR1_Cabinet").pickState, 1);
        EXPECT_TRUE(Has(L"Key"));
    });
    ClickAt("the retired cabinet", kCabinet.x, kCabinet.y);
    script.Wait(5);
    script.Do("it opens nothing", [&] { EXPECT_EQ(Open(), nullptr); });
    Run();
}

} // namespace
