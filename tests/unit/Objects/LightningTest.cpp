// Electric sparks striking at random with their shared glow, and thunderstorm flashes along their curve.
#include <algorithm>
#include <optional>

#include "KVRCore/InputSystem.h"
#include "LightFixtures.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROMolnia.h"

using namespace fxtest;

namespace {

class Lightning : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its scene.
    void SetUp() override {
        ASSERT_TRUE(env.ok && AddLightScene());
        // A fixed seed makes the random strikes repeatable from run to run.
        kvrcore::GameRandom().SeedRand(7);
    }
    std::unique_ptr<CMolniiElektr> Sparks(const std::string& text) {
        SXml xml(text);
        auto m = std::make_unique<CMolniiElektr>(env.core.get());
        // EXPECT, because ASSERT cannot be used in a function that returns a value; Load reports
        // success as 0. The XML dies with this call, so later checks see what Load took out of it.
        EXPECT_EQ(m->Load(xml.root, kLight, 0), 0);
        return m;
    }
    std::unique_ptr<CROMolnia> Storm(const std::string& text) {
        SXml xml(text);
        auto m = std::make_unique<CROMolnia>(env.core.get());
        EXPECT_EQ(m->Load(xml.root, kLight, 0), 0);
        return m;
    }
    CEnv env;
};

TEST_F(Lightning, SparksStrikeByThresholdAndTheGlowFollows) {
    // Zasvet takes a place in the strike list as well, so the sparks stand at index 0 and 2 and
    // the glow at 1.
    const char* twoSparks = R"(<Properties State="1" speed_unv="2" speed_unv_zasv="0.5" koef_rand="%s">
        <Molniya NameModel="Spark1"/><Zasvet NameModel="Glow" CountRender="2"/><Molniya NameModel="Spark2"/>
        <molniya NameModel="Flash1"/></Properties>)";
    char text[512];
    // koef_rand 1: never; 0: every frame (a draw of exactly 0 aside).
    std::snprintf(text, sizeof text, twoSparks, "1");
    auto never = Sparks(text);
    ASSERT_EQ(never->GetStrikes().size(), 3u) << "the lower-case tag is ignored";
    // A strike needs a draw above the threshold, and the highest draw, 32767 / 32767, is 1 and not
    // above 1.
    for (int i = 0; i < 20; ++i) never->Update(0.05f, nullptr);
    for (const auto& s : never->GetStrikes()) EXPECT_EQ(s.active, 0);
    EXPECT_EQ(never->IsGlowActive(), 0);

    std::snprintf(text, sizeof text, twoSparks, "0");
    auto always = Sparks(text);
    always->Update(0.05f, nullptr);
    EXPECT_EQ(always->GetStrikes()[0].active, 1);
    EXPECT_EQ(always->GetStrikes()[2].active, 1);
    EXPECT_EQ(always->IsGlowActive(), 1);
    env.ClearDraws();
    always->Render();
    EXPECT_EQ(env.Draws().size(), 4u) << "spark, the glow twice at its place, spark";

    // Fading: a spark that does not strike loses speed_unv per second, the glow its own speed.
    std::snprintf(text, sizeof text, twoSparks, "0.5");
    auto half = Sparks(text);
    half->HideAll(true);
    std::vector<std::wstring> names{L"kept"};
    half->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"Spark1", L"Spark2", L"Glow"})) << "appended";
    half->Stop(0);
    EXPECT_EQ(half->GetState(), 0);
    half->Update(0.05f, nullptr);
    half->Render();
    EXPECT_EQ(half->GetGlowIntensity(), 0.0f) << "a stopped object does nothing";
}

TEST_F(Lightning, StrikesAndFadesFollowTheSeededDraws) {
    auto m = Sparks(R"(<Properties State="1" speed_unv="2" speed_unv_zasv="0.5" koef_rand="0.7">
        <Molniya NameModel="Spark1"/><Molniya NameModel="Spark2"/><Zasvet NameModel="Glow"/></Properties>)");
    // The copy is taken after loading and before the first update, so it yields the same draws the
    // sparks are about to take.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    float spark[2] = {0, 0}, glow = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float dt = 0.1f;
        bool struck = false;
        for (float& s : spark) {
            if (static_cast<float>(copy.Rand()) / 32767.0f > 0.7f) {
                s = 1.0f;
                struck = true;
            } else {
                // A step of 0.1 s at speed 2 takes off 0.2, so a spark is gone about five frames
                // after its last strike; the glow loses 0.05 and lasts about twenty.
                s = std::max(s - dt * 2.0f, 0.0f);
            }
        }
        glow = struck ? 1.0f : std::max(glow - dt * 0.5f, 0.0f);
        m->Update(dt, nullptr);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(m->GetStrikes()[0].intensity, spark[0], 1e-5f);
        EXPECT_NEAR(m->GetStrikes()[1].intensity, spark[1], 1e-5f);
        EXPECT_NEAR(m->GetGlowIntensity(), glow, 1e-5f);
        EXPECT_EQ(m->IsGlowActive(), glow > 0.0f ? 1 : 0);
    }
    // Equal states after 120 draws also show that the glow draws nothing from the generator.
    EXPECT_EQ(copy.State(), kvrcore::GameRandom().State()) << "one draw per spark and frame";
}

TEST_F(Lightning, ASecondGlowReplacesTheFirstAndBothPlacesDrawIt) {
    auto m = Sparks(R"(<Properties State="1" koef_rand="0"><Zasvet NameModel="Glow"/>
        <Molniya NameModel="Spark1"/><Zasvet NameModel="Glow2"/></Properties>)");
    ASSERT_NE(m->GetGlow(), nullptr);
    EXPECT_EQ(m->GetGlow()->GetMesh().GetNameModel(), L"Glow2");
    ASSERT_EQ(m->GetStrikes().size(), 3u);
    m->Update(0.01f, nullptr);
    env.ClearDraws();
    m->Render();
    EXPECT_EQ(env.Draws().size(), 3u);
    // Only a null element fails.
    CMolniiElektr bad(env.core.get());
    kvrcore::CDebugCapture log;
    EXPECT_LT(bad.Load(nullptr, kLight, 0), 0);
    EXPECT_TRUE(log.Has(L"Null xml element.", kvrcore::EDebugMark::Error));
}

TEST_F(Lightning, FlashCurveByTimer) {
    auto m = Storm(R"(<Properties><BaseProperties Time1="3" Time2="3" Alpha1="1" Alpha2="1"/>
        <Obj Model="Flash1" Alpha="0.5" IsMoln="1"/><Obj Model="Missing"/><Obj Model="Flash2"/>
        <Obj Model="Flash3" IsMoln="0"/></Properties>)");
    ASSERT_EQ(m->GetSlotCount(), 4);
    EXPECT_EQ(m->GetModel(1), nullptr) << "a failed model keeps its slot";
    m->SetAlpha(0.8f);
    auto parabola = [](float x) { return 4.0f * x * (1.0f - x); };
    // A case without an alpha expects that the pass draws nothing for the slot at that time. Pass
    // 1 runs up to 0.43 and pass 2 from there to 0.57, both as a parabola with its peak in the
    // middle; pass 3 falls in a line until 0.8. The times 0.43, 0.57 and 0.8 themselves give
    // nothing. At 0.1 in pass 1, x is 0.2326 and the parabola 0.714; times Alpha 0.5 and object
    // alpha 0.8 that is about 0.286.
    struct SCase {
        float t;
        int pass;
        int slot;
        std::optional<float> alpha;
    } cases[] = {
        {0.1f, 0, 0, 0.8f},
        {0.1f, 1, 0, 0.5f * parabola(0.1f / 0.43f) * 0.8f},
        {0.3f, 1, 3, 1.0f * 0.8f}, // doubled for slot 3, capped at 1
        {0.3f, 0, 0, std::nullopt},
        {0.43f, 1, 0, std::nullopt},
        {0.43f, 2, 0, std::nullopt},
        {0.5f, 2, 2, parabola(0.07f / 0.14f) * 0.8f},
        {0.57f, 2, 0, std::nullopt},
        {0.57f, 3, 0, std::nullopt},
        {0.7f, 3, 0, 0.5f * (1.0f - 0.13f / 0.23f) * 0.5f * 0.8f},
        {0.7f, 3, 3, std::nullopt}, // no afterglow without IsMoln
        {0.8f, 3, 0, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " pass " << c.pass << " slot " << c.slot);
        const std::optional<float> a = m->CurveAlpha(c.pass, c.slot, c.t);
        // Must stop the test on a mismatch: the next lines read c.alpha whenever a has a value.
        ASSERT_EQ(a.has_value(), c.alpha.has_value());
        if (a) {
            EXPECT_NEAR(*a, *c.alpha, 1e-5f);
        }
    }
}

TEST_F(Lightning, FlashIntervalsSlotsAndTheThunderKey) {
    std::string objs;
    for (int i = 0; i < 11; ++i) objs += "<Obj Model=\"Flash1\"/>";
    auto m = Storm("<Properties><BaseProperties Time1=\"3\" Time2=\"3\" TimeKoef=\"2\"/><Sound File=\"Thunder\"/>" +
                   objs + "</Properties>");
    EXPECT_EQ(m->GetSlotCount(), 10) << "the eleventh is ignored";
    // The timer runs TimeKoef times faster: after a flash, the next ones come every 1.5 s.
    auto step = [&] {
        // The timer drops when a flash restarts it, so a smaller value than before the update
        // marks a flash.
        const float last = m->GetTimer();
        m->Update(0.01f, nullptr);
        return m->GetTimer() < last;
    };
    // Runs at most 4 s of frames up to the first flash, to start counting from a known point.
    for (int i = 0; i < 400 && !step(); ++i) {
    }
    ASSERT_EQ(m->GetTimer(), 0.0f);
    int flashes = 0;
    // Flashes fall at 1.5 s and 3.0 s; the extra 0.1 s leaves room for rounding, and a third would
    // come at 4.5 s.
    for (int i = 0; i < 310; ++i) flashes += step() ? 1 : 0;
    EXPECT_EQ(flashes, 2) << "3.1 s at 1.5 s a flash";

    // Releasing L fires a flash in that frame when there is a sound name of two characters or more.
    auto* input = env.core->GetInput();
    static char window;
    ASSERT_EQ(input->Init(reinterpret_cast<kvrcore::KVRHWND>(&window)), 0);
    ASSERT_EQ(input->Acquire(), 0);
    for (const char* sound : {"Th", "T"}) {
        auto s = Storm(std::string("<Properties><BaseProperties Time1=\"100\" Time2=\"100\"/><Sound File=\"") + sound +
                       "\"/><Obj Model=\"Flash1\"/></Properties>");
        // Moves the timer off 0, far below the interval of 100 s, so that a 0 later can only come
        // from the key.
        s->Update(0.5f, nullptr);
        input->InjectKey(0x26, true);
        input->Update();
        // Press and release need an input update of their own, since the release shows as a change
        // between two updates.
        input->InjectKey(0x26, false);
        input->Update();
        s->Update(0.01f, nullptr);
        input->Update();
        EXPECT_EQ(s->GetTimer() == 0.0f, std::string(sound) == "Th") << sound;
    }
    // A sound name is cut to 29 characters.
    auto longName = Storm("<Properties><Sound File=\"" + std::string(40, 's') + "\"/></Properties>");
    EXPECT_EQ(longName->GetSoundName().size(), 29u);
}

} // namespace
