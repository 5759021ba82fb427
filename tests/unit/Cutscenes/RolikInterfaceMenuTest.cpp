// The cut-scene overlay: its darkening level, the skip button and the panels as drawn.
#include <gtest/gtest.h>

#include "CutsceneEnv.h"
#include "KVRGame/StaticObject3D.h"

namespace {

using cutscenetest::CCutsceneTest;
using cutscenetest::kBarColour;

// Window point over the skip button.
constexpr int kSkipX = 939, kSkipY = 740;

class RolikInterface : public CCutsceneTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CCutsceneTest::SetUp());
        overlay = InstallOverlay();
        ASSERT_NE(overlay, nullptr);
        ASSERT_EQ(overlay, GetRolikInterfaceMenu());
    }
    long Frame(float dt, bool click = false) {
        if (click)
            Click(kSkipX, kSkipY);
        else
            NoInput();
        return overlay->Update(dt, env.cursor.get());
    }
    CRolikInterfaceMenu* overlay = nullptr;
};

TEST_F(RolikInterface, LoadsItsPartsAndLevelFallsWithoutAFade) {
    EXPECT_NE(overlay->GetSkipButton(), nullptr);
    EXPECT_NE(overlay->GetSubtitle(), nullptr);
    ASSERT_NE(overlay->GetQuad(), nullptr);
    EXPECT_EQ(overlay->GetQuad()->GetNameModel(), L"Rolik_zatemnenie");

    overlay->ShowSkip();
    EXPECT_FLOAT_EQ(overlay->GetLevel(), 1.0f);
    EXPECT_EQ(overlay->IsSkipEnabled(), 1);
    EXPECT_EQ(overlay->GetSubtitle()->GetText(), L"");
    // Without a click: 0 every frame; the level is 0 within half a second and stays there.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(0.05f), 0) << i;
    EXPECT_NEAR(overlay->GetLevel(), 0.0f, 1e-6f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(0.05f), 0);
    EXPECT_EQ(overlay->GetLevel(), 0.0f);
    EXPECT_FALSE(overlay->IsFading());
    EXPECT_EQ(overlay->IsFadeDone(), 0);
}

TEST_F(RolikInterface, SkipClickStartsTheDarkeningDoneJustAfterASecond) {
    overlay->ShowSkip();
    Frame(0.05f);
    EXPECT_EQ(Frame(0.05f, true), 1) << "the frame of the click";
    EXPECT_TRUE(overlay->IsFading());
    EXPECT_EQ(overlay->GetLevel(), 0.0f);
    // Further clicks during the darkening answer nothing and do not restart it.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Frame(0.125f, i == 2), 0) << i;
    EXPECT_FLOAT_EQ(overlay->GetLevel(), 1.0f);
    EXPECT_EQ(overlay->IsFadeDone(), 0) << "exactly 1 s";
    overlay->StartFade();
    EXPECT_FLOAT_EQ(overlay->GetLevel(), 1.0f) << "a second start changes nothing";
    Frame(0.125f);
    EXPECT_EQ(overlay->IsFadeDone(), 1);
    // A new cut-scene resets it.
    overlay->ShowSkip();
    EXPECT_FALSE(overlay->IsFading());
    EXPECT_EQ(overlay->IsFadeDone(), 0);
}

TEST_F(RolikInterface, DisabledSkipIgnoresClicks) {
    overlay->ShowSkip();
    overlay->SetSkipAlpha(0.5f);
    EXPECT_FLOAT_EQ(overlay->GetSkipButton()->GetAlpha(), 0.5f);
    EXPECT_EQ(overlay->IsSkipEnabled(), 0);
    EXPECT_EQ(Frame(0.05f, true), 0);
    EXPECT_FALSE(overlay->IsFading());
    overlay->SetSkipAlpha(-2.0f);
    EXPECT_EQ(overlay->GetSkipButton()->GetAlpha(), 0.0f);
}

TEST_F(RolikInterface, SubtitleTextAndAlpha) {
    overlay->SetText(L"Hello");
    overlay->SetTextAlpha(0.25f);
    EXPECT_EQ(overlay->GetSubtitle()->GetText(), L"Hello");
    EXPECT_FLOAT_EQ(overlay->GetSubtitle()->GetAlpha(), 0.25f);
    overlay->ShowSkip();
    EXPECT_EQ(overlay->GetSubtitle()->GetText(), L"");
}

// The panels as drawn: the lowest row of the upper one and the highest row of the lower one, for bar offsets
// and levels (the panels move 256 further apart as the level runs from 3 to 5).
TEST_F(RolikInterface, PanelsFollowTheOffsetAndSpreadPastLevelThree) {
    struct SCase {
        float offset, level;
        int topEnd, bottomStart;
    };
    const SCase cases[] = {{0, 0, 128, 640},   {32, 0, 96, 672},  {-32, 0, 160, 608},
                           {0, 3, 128, 640},   {0, 3.5f, 64, 704}, {32, 3.5f, 32, 736},
                           {0, 5, 0, 768},     {0, 9, 0, 768}};
    for (const SCase& c : cases) {
        overlay->SetBarOffset(c.offset);
        overlay->SetLevel(c.level);
        std::vector<uint32_t> px = Draw([&] { overlay->Render(); });
        ASSERT_FALSE(px.empty());
        EXPECT_EQ(BarBottom(px), c.topEnd) << c.offset << " at " << c.level;
        EXPECT_EQ(BarTop(px), c.bottomStart) << c.offset << " at " << c.level;
        // Drawn in place, then back at rest, skip alpha back to 1.
        EXPECT_EQ(overlay->GetChild(L"back1")->GetPosition3D().z, 0.0f);
        EXPECT_EQ(overlay->GetChild(L"Back2")->GetPosition3D().z, 0.0f);
        EXPECT_EQ(overlay->GetSkipButton()->GetAlpha(), 1.0f);
    }
}

TEST_F(RolikInterface, SkipButtonFadesAsTheLevelPassesOne) {
    const int x = kSkipX, y = kSkipY;
    overlay->SetLevel(0.5f);
    std::vector<uint32_t> px = Draw([&] { overlay->Render(); });
    EXPECT_EQ(At(px, x, y), cutscenetest::kSkipColour);
    overlay->SetLevel(1.5f); // alpha 0.5 over the red panel
    px = Draw([&] { overlay->Render(); });
    const uint32_t c = At(px, x, y);
    EXPECT_NEAR((c >> 16) & 0xFF, 128, 3);
    EXPECT_NEAR((c >> 8) & 0xFF, 128, 3);
    overlay->SetLevel(2.5f);
    px = Draw([&] { overlay->Render(); });
    EXPECT_EQ(At(px, x, y), kBarColour);
}

// The black quad: only during a fade, above 0.01, and not over a running scene's cut-scene.
TEST_F(RolikInterface, DarkeningQuadOnlyWhileFading) {
    CBaseRolik overScene(env.core.get(), L"over", L"over.xml");
    struct SCase {
        bool fading;
        float level;
        bool active;
        int grey; // the centre pixel's grey over the 0x80 background
    };
    const SCase cases[] = {{false, 1.0f, false, 0x80}, {true, 0.5f, false, 0x40}, {true, 1.5f, false, 0},
                           {true, 0.005f, false, 0x80}, {true, 0.5f, true, 0x80}};
    for (const SCase& c : cases) {
        overlay->ShowSkip();
        if (c.fading) overlay->StartFade();
        overlay->SetLevel(c.level);
        g_activeRolik = c.active ? &overScene : nullptr;
        std::vector<uint32_t> px = Draw([&] { overlay->Render(); });
        ASSERT_FALSE(px.empty());
        EXPECT_NEAR(At(px, 512, 384) & 0xFF, c.grey, 2) << c.fading << " " << c.level << " " << c.active;
    }
    g_activeRolik = nullptr;
}

TEST_F(RolikInterface, FormWithoutItsPartsStillFades) {
    Add(L"Data\\Interface\\Bare.xml", "<Form><GUI/></Form>");
    CRolikInterfaceMenu bare(env.core.get());
    ASSERT_EQ(bare.LoadFromFile(L"Data\\Interface\\Bare.xml"), 1);
    EXPECT_EQ(bare.GetSkipButton(), nullptr);
    bare.ShowSkip();
    bare.SetText(L"x");
    bare.SetTextAlpha(0.5f);
    bare.SetSkipAlpha(0.5f);
    EXPECT_EQ(bare.Update(0.1f, env.cursor.get()), 0);
    bare.StartFade();
    for (int i = 0; i < 11; ++i) bare.Update(0.1f, nullptr);
    EXPECT_EQ(bare.IsFadeDone(), 1);
    EXPECT_FALSE(Draw([&] { bare.Render(); }).empty());
}

} // namespace
