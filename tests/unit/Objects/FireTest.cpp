// The procedural fire texture, the particle fire with its curves and shared accumulators, and the drifting
// value of the close-up region.
#include <cmath>

#include "Game.h"
#include "GameContext.h"
#include "ObjectsEnv.h"
#include "KVRCore/Helpers.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"

namespace fxtest {
namespace {

// Checks the heat-grid fire, the particle fire and the drifting value by predicting what they draw
// from the shared random generator. The fixture seeds that generator. A test copies it before an
// update, advances the copy by the draws it expects, and compares states or values, so the number
// and order of draws are part of what is tested. The particle fire keeps its scale and emission
// accumulators in statics, which is why they are reset around each fixture test. A change to how
// often the code calls Rand will fail these tests even if the picture looks the same.
constexpr const wchar_t* kFireFile = L"Data\\Models\\FireScene.KVRM";

class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so the tests can use the environment
        // without checking it again.
        ASSERT_TRUE(env.ok);
        g_gameContext.renderSystem = env.Render();
        // The quad is shifted by (10, 5, 20), so its low edge lies at z 20 - 4 = 16. The position
        // tests rely on this.
        ASSERT_TRUE(AddModels(kFireFile, {QuadModel(L"Hearth", -8, -4, 8, 4, Mat4f::Translation(10, 5, 20))}));
        std::vector<uint32_t> ramp(64);
        // 64 distinct reds from 0 to 252 (63 * 4), which still fits the colour's eight bits.
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0xFF000000u | static_cast<uint32_t>(i * 4) << 16;
        Fs().AddMemoryFile(L"Data\\Textures\\palitra.png", kvrcore::EncodePng(64, 1, ramp));
        AddTexture(L"flame.tga", 0xFFFFFFFF);
        AddTexture(L"glow.tga", 0xFFFFFFFF);
        kvrcore::GameRandom().SeedRand(7);
        // Clears what an earlier test left in the statics; TearDown does it again for tests that
        // don't use this fixture.
        CFirePart::ResetShared();
    }
    void TearDown() override {
        g_gameContext.renderSystem = nullptr;
        CFirePart::ResetShared();
    }

    // The element is gone when this returns, so the fire may not depend on it afterwards. A fire
    // whose load failed is returned too, so that tests can go on using it.
    std::unique_ptr<CFire> LoadFire(const std::string& attributes, long expect = 0) {
        SXml xml("<Properties NameModel=\"Hearth\" " + attributes + "/>");
        auto fire = std::make_unique<CFire>(env.core.get());
        EXPECT_EQ(fire->Load(xml.root, kFireFile, 0), expect);
        return fire;
    }

    // Built before SetUp and destroyed after TearDown, so the global renderer pointer is cleared
    // while the renderer still exists.
    CEnv env;
};

// Draws of one fire step on a grid: 16 seeding draws and one per cell.
void SkipSteps(kvrcore::CRandom15& r, int steps, int cells) {
    // For a grid of 64 x 16 one step takes 16 + 1024 = 1040 draws.
    for (int i = 0; i < steps * (16 + cells); ++i) r.Rand();
}

TEST_F(FireTest, GridBandAndFiveStepsAnUpdate) {
    auto fire = LoadFire("TSizeX=\"64\" TSizeY=\"8\" KoefRand=\"1\" DeltaTime=\"0.1\"");
    ASSERT_EQ(fire->GetWidth(), 64);
    ASSERT_EQ(fire->GetHeight(), 16) << "a side of 16 or less is 16";
    // Copied after the load, so any draws made while loading don't matter.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    fire->Update(0.05f, nullptr);
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State()) << "no step before the step time";
    // The two halves add up to exactly the step time of 0.1, which must already be enough for one
    // step.
    fire->Update(0.05f, nullptr);
    SkipSteps(copy, 1, 64 * 16);
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State()) << "an accumulator equal to the step time steps";
    // Seeding covers columns 24..39 of row 2 with the hottest heat; far columns stay cold.
    for (int c = 24; c <= 39; ++c) EXPECT_GT(fire->GetHeat(2, c), 50) << c;
    // The seeded band is 16 columns centred in 64, from (64 - 16) / 2 = 24 to 39. One step can't
    // carry heat as far as column 11.
    for (int c = 0; c < 12; ++c) EXPECT_EQ(fire->GetHeat(2, c), 0) << c;
    EXPECT_EQ(fire->GetColor(2, 30), CFire::DefaultPalette()[static_cast<size_t>(fire->GetHeat(2, 30))]);

    fire->Update(1.0f, nullptr); // ten step times
    // The copy already stands after the first step, so only the five new ones are skipped, not
    // ten.
    SkipSteps(copy, 5, 64 * 16);
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State()) << "at most five steps";
    EXPECT_FLOAT_EQ(fire->GetAccumulator(), 0.0f) << "the rest of the time is dropped";
    // The texture holds the colour grid.
    EXPECT_EQ(fire->GetTexture().GetPixel(30, 2), fire->GetColor(2, 30));
}

TEST_F(FireTest, PalettesSettersAndPosition) {
    auto fire = LoadFire("TexturePalitra=\"Data\\Textures\\palitra.png\" KoefRand=\"1\" Alpha=\"0.5\"");
    EXPECT_EQ(fire->GetPaletteSize(), 64);
    fire->Update(0.1f, nullptr);
    int hottest = 0;
    for (int c = 0; c < 16; ++c) hottest = std::max(hottest, fire->GetHeat(2, c));
    // Heat is an index into the palette, so the hottest value follows its size: 63 for 64 colours.
    EXPECT_EQ(hottest, 63);

    const std::vector<uint32_t> def = CFire::DefaultPalette();
    ASSERT_EQ(def.size(), 100u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(def[static_cast<size_t>(i)], 0u);
    EXPECT_EQ(def[99], def[98]);
    EXPECT_EQ(LoadFire("TexturePalitra=\"none.png\"")->GetPaletteSize(), 100) << "a missing palette: the default";

    for (const auto& [k, expect] : std::vector<std::pair<int, int>>{{50, 1}, {0, 1}, {49, 49}, {1, 1}, {-3, 1}}) {
        fire->SetKoefUgasanie(49);
        fire->SetKoefUgasanie(1);
        // Values outside 1 to 49 are ignored, not clamped: 50 leaves the 1 set just before, where
        // clamping would give 49.
        fire->SetKoefUgasanie(k);
        EXPECT_EQ(fire->GetKoefUgasanie(), expect) << k;
    }
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 0.5f);
    fire->SetAlpha(1.5f);
    // An alpha above 1 is refused and the old 0.5 stays; it isn't cut to 1.
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 0.5f);
    fire->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 0.25f);

    Vec3f base;
    fire->GetFirePosition(base);
    EXPECT_EQ(base, Vec3f(10, 5, 16)) << "the middle of the quad's low edge";
    env.ClearDraws();
    EXPECT_EQ(fire->Render(), 0);
    ASSERT_EQ(env.Draws().size(), 1u);
    EXPECT_EQ(env.Draws()[0].call.vertexCount, 4u);
}

TEST_F(FireTest, LoadFailures) {
    const struct {
        const char* attributes;
        const wchar_t* text;
    } cases[] = {
        {"NameRender=\"MT_NONE\"", L"No find render seting MT_NONE"},
        {"TSizeX=\"100000\" TSizeY=\"100000\"", L"Create texture fire"},
    };
    for (const auto& c : cases) {
        kvrcore::CDebugCapture log;
        auto fire = LoadFire(c.attributes, E_FAIL);
        EXPECT_TRUE(log.Has(c.text)) << c.attributes;
        EXPECT_TRUE(log.Has(L"Init fire from xml."));
        // Updating after a failed load must do no harm, even though there may be no texture to
        // write to.
        fire->Update(1.0f, nullptr);
    }
    kvrcore::CDebugCapture log;
    SXml none("<Properties/>");
    CFire fire(env.core.get());
    EXPECT_EQ(fire.Load(none.root, kFireFile, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"No_find attribute NameModel"));
    SXml missing("<Properties NameModel=\"Nope\"/>");
    // The same object is loaded again after its first failure, and it must report the new cause.
    EXPECT_EQ(fire.Load(missing.root, kFireFile, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"Load mesh for fire"));
}

TEST(FireCurves, Values) {
    // This test has no fixture, so it resets the shared scale itself; the sizes below hold for the
    // default scale.
    CFirePart::ResetShared();
    EXPECT_EQ(CFirePart::FlameFrame(0.0f), 6);
    // Halfway between 6 and 25 is 15.5, and the fraction is dropped.
    EXPECT_EQ(CFirePart::FlameFrame(0.5f), 15);
    EXPECT_EQ(CFirePart::FlameFrame(1.0f), 25);
    EXPECT_EQ(CFirePart::OverlayColor(0.1f), 0x33FFFFFFu);
    EXPECT_EQ(CFirePart::FlameColor(0.0f), 0x00FFB300u);
    EXPECT_EQ(CFirePart::FlameColor(0.5f) >> 24, 0xFFu) << "full alpha at mid-life";
    for (float t : {-1.0f, 1.0f, 3.0f, NAN}) CFirePart::FlameColor(t); // the ramp index stays in its table
    EXPECT_FLOAT_EQ(CFirePart::FlameSize(0.0f), 40.0f);
    EXPECT_FLOAT_EQ(CFirePart::FlameSize(1.0f), 20.0f);
    EXPECT_FLOAT_EQ(CFirePart::OverlaySize(0.0f), 40.0f);
}

TEST_F(FireTest, EmissionCountsAndDrawOrder) {
    SXml xml("<Properties Scale=\"2\"><FirePart><F x=\"0\" y=\"0\" z=\"0\" Ks=\"0\"/>"
             "<Fire Texture=\"flame.tga\" DTime=\"0.125\"/></FirePart></Properties>");
    CFirePart part(env.core.get());
    ASSERT_EQ(part.Load(xml.root, kFireFile, 0), 0);
    ASSERT_NE(part.GetFlames(), nullptr);
    EXPECT_EQ(part.GetOverlay(), nullptr);
    EXPECT_FLOAT_EQ(CFirePart::GetSharedScale(), 2.0f);

    // Taken just before the update, so the copy replays the draws of the first flame.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    part.Update(0.25f, nullptr);
    // The numbers fit an accumulator that gains twice the passed time: 0.5 falls by 0.125 three
    // times and stops at 0.125.
    EXPECT_EQ(part.GetFlames()->GetCount(), 3);
    EXPECT_FLOAT_EQ(CFirePart::GetFlameAccumulator(), 0.125f) << "an accumulator equal to DTime emits nothing";

    // The first flame against the copied generator.
    const auto r = [&copy] { return static_cast<float>(copy.Rand()) / 32767.0f; };
    // One draw comes before those for the position and plays no part in the values compared here.
    copy.Rand();
    const float x = -40.0f + 80.0f * r();
    const float z = -6.0f + 40.0f * r();
    const float vx = 2.0f * (10.0f * r() - 5.0f);
    const float vz = 2.0f * 20.0f * r();
    const float m = 0.8f - 0.4f * r();
    // The size of the spin is drawn first and its sign second, from whether the next draw is even.
    // These lines have to keep the order of the draws.
    const float spin = copy.Rand() % 2 == 0 ? m : -m;
    const PointsSystem::SPoint& p = part.GetFlames()->GetPoint(0);
    // Flames age 4.42 times faster than the passed time, and a new one is already moved in the
    // update that emits it: 0.25 * 4.42 = 1.105.
    const float t = 0.25f * 4.42f;
    EXPECT_NEAR(p.pos[0], x + vx * t, 1e-3f);
    EXPECT_NEAR(p.pos[2], z + vz * t, 1e-3f);
    EXPECT_FLOAT_EQ(p.spin, spin);
    EXPECT_NEAR(p.age, t, 1e-6f);
}

TEST_F(FireTest, SharedAccumulatorsAndPeriodsThatWouldHang) {
    SXml a("<Properties><FirePart><Fire Texture=\"flame.tga\" DTime=\"0.3\"/>"
           "<Overlay Texture=\"glow.tga\" DTime=\"0.3\"/></FirePart></Properties>");
    CFirePart first(env.core.get()), second(env.core.get());
    ASSERT_EQ(first.Load(a.root, kFireFile, 0), 0);
    ASSERT_EQ(second.Load(a.root, kFireFile, 0), 0);
    EXPECT_EQ(first.GetOverlay()->GetRenderSeting(), env.Render()->GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
    first.Update(0.1f, nullptr);
    EXPECT_EQ(first.GetFlames()->GetCount(), 0);
    second.Update(0.1f, nullptr);
    // At twice the passed time, the first update gathers 0.2, below the period of 0.3. The second
    // brings it to 0.4, enough for one flame.
    EXPECT_EQ(second.GetFlames()->GetCount(), 1) << "the second fire emits from what both gathered";
    EXPECT_EQ(second.GetOverlay()->GetCount(), 1);

    kvrcore::CDebugCapture log;
    SXml zero("<Properties><FirePart><Fire Texture=\"flame.tga\" DTime=\"0\"/>"
              "<Overlay Texture=\"glow.tga\" DTime=\"0.000001\"/></FirePart></Properties>");
    CFirePart odd(env.core.get());
    ASSERT_EQ(odd.Load(zero.root, kFireFile, 0), 0);
    EXPECT_FALSE(log.Records().empty()) << "a period of 0 is reported";
    odd.Update(0.1f, nullptr);
    EXPECT_EQ(odd.GetFlames()->GetCount(), 0);
    EXPECT_EQ(odd.GetOverlay()->GetCount(), 50) << "a tiny period fills the buffer and stops";
    // Time left over when the buffer is full is dropped, so it doesn't burst out in a later
    // update.
    EXPECT_FLOAT_EQ(CFirePart::GetOverlayAccumulator(), 0.0f);
}

TEST_F(FireTest, BasePointFromTheFireOrAModel) {
    SXml xml("<Properties><Fire NameModel=\"Hearth\"/></Properties>");
    CFirePart onlyFire(env.core.get());
    ASSERT_EQ(onlyFire.Load(xml.root, kFireFile, 0), 0);
    ASSERT_NE(onlyFire.GetFire(), nullptr);
    EXPECT_EQ(onlyFire.GetFlames(), nullptr);
    EXPECT_EQ(onlyFire.GetBasePoint(), Vec3f(10, 5, 16));

    SXml pos("<Properties><Fire NameModel=\"Nope\"/><FirePart><Pos NameModel=\"Hearth\"/></FirePart></Properties>");
    CFirePart fromModel(env.core.get());
    ASSERT_EQ(fromModel.Load(pos.root, kFireFile, 0), 0);
    EXPECT_EQ(fromModel.GetFire(), nullptr) << "a fire that fails is left out";
    // The point now comes from the `Pos` model, since the failed fire can't supply one.
    EXPECT_EQ(fromModel.GetBasePoint(), Vec3f(10, 5, 16));
}

TEST(RandomDrift, GlidesBetweenRandomTargets) {
    kvrcore::GameRandom().SeedRand(3);
    CRandomDrift drift;
    // The last two numbers are a shortest duration and a spread, so a glide lasts from 0.05 to
    // 0.05 + 0.13 = 0.18.
    drift.SetRange(0.0f, 1.0f, 0.05f, 0.13f);
    // Starts outside the range of targets, so the check after the loop fails if no glide was ever
    // drawn.
    float lastTarget = -1.0f;
    for (int i = 0; i < 400; ++i) {
        const float before = drift.GetValue();
        // Read before Update, which changes the phase that tells whether this call draws a new
        // glide.
        const bool newGlide = drift.phase >= 1.0f;
        drift.Update(0.02f);
        if (newGlide) {
            EXPECT_EQ(drift.GetValue(), before) << "the call that draws a glide keeps the value";
            EXPECT_GE(drift.to, 0.0f);
            EXPECT_LE(drift.to, 1.0f);
            EXPECT_GE(drift.duration, 0.05f);
            EXPECT_LE(drift.duration, 0.18f + 1e-6f);
            lastTarget = drift.to;
        }
    }
    EXPECT_GE(lastTarget, 0.0f) << "glides were drawn";

    CRandomDrift still;
    still.SetRange(0.5f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) still.Update(0.1f);
    // With a duration of 0, dividing the time by it would give infinity or NaN, which must not
    // reach the value.
    EXPECT_TRUE(std::isfinite(still.GetValue())) << "a glide of no length";
}

} // namespace
} // namespace fxtest
