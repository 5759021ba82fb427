// The region gallery on the sample data, headless: the real frame loop on a fixed 1/30-s step with the program's
// logic and the shell's doubles for the interface objects. The console jumps to the first episode and into the
// gallery; scripted mouse clicks open the name plate's region (it shows the player's name) and a glint region (its
// glint fires and plays its sparkle).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Objects/MaxAnim.h"
#include "Regions/Region_21_4.h"
#include "Regions/Region_2_2_1.h"
#include "Logic/Factories.h"
#include "SampleRun.h"
#include "integration/RunHooks.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_F1 = 0x3B;
// Frames after which a stuck run is closed (the whole run takes a few hundred).
constexpr int kFrameGuard = 5000;

class CGalleryLogic : public CLogic {
public:
    std::function<void(CLogic&)> onUpdate;
    int Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onUpdate) onUpdate(*this);
        return CLogic::Update(dt, cursor);
    }
};

class CGalleryMainMenu : public shelltest::CFakeMainMenu {
public:
    std::function<void()> onBackground;
    int UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onBackground) onBackground();
        return CFakeMainMenu::UpdateBackground(dt, cursor);
    }
};

class CGalleryFactory : public CShellFactory {
public:
    std::function<void(CGalleryMainMenu*)> onMain;
    std::function<void(CLogic&)> onLogicUpdate;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override {
        auto* logic = new CGalleryLogic();
        logic->onUpdate = [this](CLogic& l) {
            if (onLogicUpdate) onLogicUpdate(l);
        };
        return logic;
    }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which != MENU_MAIN) return doubles.CreateMenu(which, core);
        auto* main = new CGalleryMainMenu();
        main->backgroundResult = 0;
        if (onMain) onMain(main);
        return main;
    }

private:
    shelltest::CFakeFactory doubles;
};

class RegionGalleryRun : public runtest::CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CPlayerProfile anna = Anna();
        anna.playMode = 1;
        WritePlayer(anna);
    }
};

// The centre of a gallery tile (tiles 100 x 100, eight to a row, by table index from 0).
void TileCentre(int index, int& x, int& y) {
    x = 40 + (index % 8) * 120 + 50;
    y = 40 + (index / 8) * 125 + 50;
}

TEST_F(RegionGalleryRun, TheGalleryOpensTheNamePlateAndAGlintRegion) {
    CGalleryFactory factory;
    CGame::SetFactory(&factory);
    kvrcore::CDebugCapture log;
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    // A fixed 1/30-s step: the glint's intervals and the window's fades take the same frames on any machine.
    app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();

    int frames = 0, fade = 0;
    bool entered = false;
    factory.onMain = [&](CGalleryMainMenu* main) {
        main->onUpdate = [&] {
            if (entered) {
                window->PostClose();
                return;
            }
            entered = true;
            g_nextScreen = SCREEN_GAME;
        };
        // During the game-start fade the console jumps to the first episode.
        main->onBackground = [&] {
            if (++frames == kFrameGuard) window->PostClose();
            if (g_screen != SCREEN_GAME) return;
            ++fade;
            if (fade == 1) runtest::Key(input, DIK_F1);
            if (fade == 3) input->InjectText(L"episod Episod_01");
            if (fade == 5) runtest::Key(input, DIK_RETURN);
        };
    };

    // Inside the episode: the gallery's console line, then the clicks.
    enum { kType, kEnterGallery, kOpenPlate, kReadPlate, kClosePlate, kOpenGlint, kWatchGlint, kDone };
    int stage = kType, wait = 10, typing = 0, watched = 0;
    std::wstring plateText, seen;
    bool plateOpened = false, plateClosed = false, glintOpened = false, glintPlayed = false;
    factory.onLogicUpdate = [&](CLogic& logic) {
        if (++frames == kFrameGuard) window->PostClose();
        if (stage == kDone || logic.mode != LOGIC_MODE_EPISODE || !logic.episode ||
            logic.episode->GetState() != 1)
            return;
        if (wait > 0 && --wait > 0) return;
        auto* level = dynamic_cast<CBaseLevel*>(logic.episode->GetCurrentBack());
        CBaseRegion* region = level ? level->openRegion : nullptr;
        int x = 0, y = 0;
        switch (stage) {
        case kType:
            if (typing == 0 && (!logic.editBox || !logic.editBox->GetVisible())) runtest::Key(input, DIK_F1);
            if (typing == 1) input->InjectText(L"back_rg1");
            if (typing == 2) runtest::Key(input, DIK_RETURN);
            // The console stays open after its line; closed, Esc reaches the region window and not the console.
            if (typing == 3 && logic.editBox && logic.editBox->GetVisible()) runtest::Key(input, DIK_F1);
            wait = 3;
            if (++typing == 4) stage = kEnterGallery;
            break;
        case kEnterGallery:
            seen = level ? level->GetName() : L"(no level)";
            if (level && level->GetName() == L"Back_RG1.xml") {
                stage = kOpenPlate;
                wait = 10;
            }
            break;
        case kOpenPlate:
            TileCentre(4, x, y);
            runtest::Click(input, x, y);
            stage = kReadPlate;
            break;
        case kReadPlate:
            // The window grows out of the click; once it is open the plate shows the player's name.
            seen = region ? region->GetName() : L"(none)";
            if (auto* plate = dynamic_cast<CRegion_2_2_1*>(region);
                plate && region->windowState == CBaseRegion::kOpen) {
                plateOpened = true;
                if (plate->namePlate && plate->namePlate->GetChild(L"Text"))
                    plateText = plate->namePlate->GetChild(L"Text")->GetText();
                runtest::Key(input, DIK_ESCAPE);
                stage = kClosePlate;
            } else if (++watched > 300) {
                stage = kClosePlate;
            }
            break;
        case kClosePlate:
            // Esc closes the window; the next tile is clicked once the level has no region open.
            if (!region) {
                plateClosed = true;
                stage = kOpenGlint;
                watched = 0;
                wait = 10;
            } else if (++watched > 300) {
                stage = kOpenGlint;
                watched = 0;
            }
            break;
        case kOpenGlint:
            TileCentre(22, x, y);
            runtest::Click(input, x, y);
            stage = kWatchGlint;
            wait = 60;
            break;
        case kWatchGlint:
            // The first interval is at most 1 s: the sparkle plays within a few seconds of 1/30-s frames.
            if (dynamic_cast<CRegion_21_4*>(region)) {
                glintOpened = glintOpened || region->windowState == CBaseRegion::kOpen;
                CMaxAnim* sparkle = region->GetMaxAnim(L"A_Blick");
                glintPlayed = glintPlayed || (sparkle && sparkle->IsPlaying());
            }
            if (glintPlayed || ++watched > 300) {
                stage = kDone;
                window->PostClose();
            }
            break;
        default:
            break;
        }
    };
    app->Run();
    app->ReleaseGame();
    app->Release();
    app.reset();

    EXPECT_EQ(stage, kDone) << kvrcore::WideToUtf8(seen);
    for (const auto& r : log.Records())
        if (r.mark == kvrcore::EDebugMark::Error)
            std::printf("ERR %s\n", kvrcore::WideToUtf8(r.text).c_str());
    EXPECT_TRUE(plateOpened);
    EXPECT_EQ(plateText, L"Anna") << kvrcore::WideToUtf8(seen);
    EXPECT_TRUE(plateClosed) << "Esc closes the open window";
    EXPECT_TRUE(glintOpened);
    EXPECT_TRUE(glintPlayed);
    EXPECT_FALSE(log.Has(L"Invalid dynamic cast.!!! BackName = Back_21_reg_4.xml ObjectName = A_Blick"));
}

// The factory makes its regions on the program's core; the glints are engine model animations, as in the game.
class RegionGalleryData : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        g_gameCore = env.core.get();
        env.core->SetAnimModelManager(&anims);
    }
    void TearDown() override {
        env.core->SetAnimModelManager(nullptr);
        g_gameCore = nullptr;
        CSampleSceneTest::TearDown();
    }
    kvrgame::CModelAnimationManager anims;
};

TEST_F(RegionGalleryData, TheGalleryAndEachOfItsRegionsLoadWhole) {
    kvrcore::CDebugCapture log;
    CBaseLevel gallery(env.core.get());
    ASSERT_TRUE(gallery.LoadBack(L"Data\\Level\\Back_RG1.xml"));
    EXPECT_EQ(gallery.entries.size(), 40u); // 38 tiles, the hall and the way back
    for (const SBackRenderObject& e : gallery.entries)
        EXPECT_TRUE(e.object) << kvrcore::WideToUtf8(e.nameModel);
    const wchar_t* const regions[] = {
        L"Back_2_reg_1.xml",   L"Back_1_reg_1.xml",   L"Back_1_reg_2.xml",   L"Back_1_reg_3.xml",
        L"Back_2_2_reg_1.xml", L"Back_2_2_reg_2.xml", L"Back_2_2_reg_4.xml", L"Back_3_reg_1.xml",
        L"Back_4_reg_1.xml",   L"Back_4_reg_2.xml",   L"Back_5_reg_1.xml",   L"Back_7_reg_1.xml",
        L"Back_11_reg_2.xml",  L"Back_12_reg_2.xml",  L"Back_13_reg_1.xml",  L"Back_13_reg_2.xml",
        L"Back_17_reg_2.xml",  L"Back_18_reg_2.xml",  L"Back_18_reg_3.xml",  L"Back_19_reg_1.xml",
        L"Back_21_reg_4.xml",  L"Back_21_reg_5.xml",  L"Back_22_reg_1.xml",  L"Back_33_reg_1.xml",
        L"Back_34_reg_2.xml",  L"Back_35_reg_2.xml",  L"Back_36_reg_4.xml",  L"Back_37_reg_1.xml",
        L"Back_38_reg_1.xml",  L"Back_38_reg_2.xml",  L"Back_39_reg_1.xml",  L"Back_48_reg_6.xml"};
    for (const wchar_t* file : regions) {
        SCOPED_TRACE(kvrcore::WideToUtf8(file));
        std::unique_ptr<CBaseRegion> region(CreateRegionByXml(file));
        ASSERT_TRUE(region->LoadBack((std::wstring(L"Data\\Regions\\") + file).c_str()));
        EXPECT_EQ(region->Load(1), 1);
        for (const SBackRenderObject& e : region->entries)
            EXPECT_TRUE(e.object || e.triangle) << kvrcore::WideToUtf8(e.nameModel + e.nameTriangle);
    }
    EXPECT_FALSE(log.Has(L"Invalid name model."));
    EXPECT_FALSE(log.Has(L"Invalid triangle model name."));
}

} // namespace
