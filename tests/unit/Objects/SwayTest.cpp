// Swaying and floating models and the tree of spring branches.
#include <cmath>

#include "ObjectsEnv.h"
#include "Objects/Derevo.h"
#include "Objects/ROPlavaet.h"
#include "Objects/ROSimpleDerevo.h"

namespace fxtest {
namespace {

constexpr const wchar_t* kSwayFile = L"Data\\Models\\Sway.KVRM";
// One degree in radians (pi / 180), as amplitudes are written in degrees but kept in radians.
constexpr float kDeg = 0.017453292f;

// Provides one model file for all three kinds of object. The number at the end of O_bush_a_12 and
// the different y offsets of the tree parts are test data: the first sets an amplitude, the others
// decide the draw order.
class SwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        ASSERT_TRUE(AddModels(kSwayFile, {QuadModel(L"O_bush_a_12", -5, -5, 5, 5, Mat4f::Translation(30, 0, 40)),
                                          QuadModel(L"O_bush", -5, -5, 5, 5),
                                          QuadModel(L"Boat", -10, -4, 10, 4, Mat4f::Translation(100, 0, 0)),
                                          QuadModel(L"Trunk", -2, 0, 2, 40, Mat4f::Translation(0, 0, 0)),
                                          QuadModel(L"BranchA", -1, 0, 1, 20, Mat4f::Translation(0, 1, 30)),
                                          QuadModel(L"BranchB", -1, 0, 1, 20, Mat4f::Translation(0, -1, 20)),
                                          QuadModel(L"Twig", -1, 0, 1, 5, Mat4f::Translation(0, 2, 45))}));
        // Phases and gusts draw from the shared game generator, so a fixed seed makes each run
        // repeat the same values.
        kvrcore::GameRandom().SeedRand(5);
    }
    CEnv env;
};

TEST_F(SwayTest, SwayAmplitudeFromNameOrAttributeAndPeriod) {
    // An Amplituda attribute wins over the number at the end of the model name, and without either
    // the amplitude is 1 degree. The last row names a model that does not exist: loading still
    // succeeds, and the updates and the drawing below must cope with that.
    const struct {
        const char* props;
        float amplitude;
    } cases[] = {
        {"NameModel=\"O_bush_a_12\"", 12 * kDeg},
        {"NameModel=\"O_bush\"", 1 * kDeg},
        {"NameModel=\"O_bush_a_12\" Amplituda=\"30\"", 30 * kDeg},
        {"NameModel=\"Nope\"", 1 * kDeg},
    };
    for (const auto& c : cases) {
        SXml xml(std::string("<Properties ") + c.props + "/>");
        CROSimpleDerevo tree(env.core.get());
        EXPECT_EQ(tree.Load(xml.root, kSwayFile, 0), 0);
        EXPECT_NEAR(tree.GetAmplitude(), c.amplitude, 1e-6f) << c.props;
        for (int i = 0; i < 3; ++i) tree.Update(0.1f, nullptr);
        tree.Render();
    }
    // The start angle is sin(0.5) x 12 degrees, about 0.1 radians, so dAlpha is added to the angle
    // as it is and not multiplied by the frequency. At frequency 2 a full swing takes 2 pi / 2 =
    // 3.14 s, the total of the 100 steps below.
    SXml xml("<Properties NameModel=\"O_bush_a_12\" Chastota=\"2\" dAlpha=\"0.5\"/>");
    CROSimpleDerevo tree(env.core.get());
    ASSERT_EQ(tree.Load(xml.root, kSwayFile, 0), 0);
    ASSERT_NE(tree.GetModel(), nullptr);
    EXPECT_EQ(Translation(tree.GetModel()->GetTempMatrix3D()), Vec3f(30, 0, 40)) << "the model keeps its place";
    // A step of zero seconds puts the starting angle into the model without moving time on.
    tree.Update(0.0f, nullptr);
    const Vec3f start = tree.GetModel()->GetDirection3D();
    // The absolute value leaves open to which side the first turn goes.
    EXPECT_NEAR(std::fabs(std::atan2(start.x, start.z)), std::sin(0.5f) * 12 * kDeg, 1e-4f);
    for (int i = 0; i < 100; ++i) tree.Update(3.14159265f / 100, nullptr);
    const Vec3f again = tree.GetModel()->GetDirection3D();
    EXPECT_NEAR(again.x, start.x, 1e-4f) << "one full period";
    EXPECT_NEAR(again.z, start.z, 1e-4f);
    // The old entry must vanish: this object replaces the list, while the tree in a later test
    // adds to it.
    std::vector<std::wstring> names{L"old"};
    tree.GetModelNames(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"O_bush_a_12"});
}

TEST_F(SwayTest, FloatingDefaultsAndPhases) {
    kvrcore::GameRandom().SeedRand(9);
    // The copy has to be taken before the boat is built, because the constructor draws its two
    // phases from the shared generator. Drawing from the copy then yields the same two numbers.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    CROPlavaet boat(env.core.get());
    // The drawn angle of 0 to 2 pi is divided by the default frequency, so the phase is a time
    // within one period. The largest draw, 32767, gives 6.283 / 0.5 = 12.57 s for x and 6.283 /
    // 0.7 = 8.98 s for z.
    const float px = static_cast<float>(copy.Rand()) / 32767.0f * 6.2831855f / 0.5f;
    const float pz = static_cast<float>(copy.Rand()) / 32767.0f * 6.2831855f / 0.7f;
    EXPECT_FLOAT_EQ(boat.GetAxisX().phase, px) << "x drawn before z";
    EXPECT_FLOAT_EQ(boat.GetAxisZ().phase, pz);
    SXml plain("<Properties NameModel=\"Boat\"/>");
    ASSERT_EQ(boat.Load(plain.root, kSwayFile, 0), 0);
    EXPECT_EQ(boat.GetBasePosition(), Vec3f(100, 0, 0));
    float maxX = 0, maxZ = 0;
    // 2000 steps of 0.01 s make 20 s, longer than either period, so both axes pass their peak
    // whatever phase was drawn.
    for (int i = 0; i < 2000; ++i) {
        boat.Update(0.01f, nullptr);
        maxX = std::max(maxX, std::fabs(boat.GetOffset().x));
        maxZ = std::max(maxZ, std::fabs(boat.GetOffset().z));
    }
    EXPECT_NEAR(maxX, 4.0f, 0.01f);
    EXPECT_NEAR(maxZ, 1.0f, 0.01f);

    SXml both("<Properties NameModel=\"Boat\"><PropertiesX Chastota=\"1\" dAlpha=\"0.25\"/>"
              "<PropertiesZ Chastota=\"0\"/></Properties>");
    CROPlavaet other(env.core.get());
    ASSERT_EQ(other.Load(both.root, kSwayFile, 0), 0);
    EXPECT_FLOAT_EQ(other.GetAxisX().phase, 0.25f) << "dAlpha after the drawn phase";
    EXPECT_FLOAT_EQ(other.GetAxisX().frequency, 1.0f);
    // A frequency of 0 has no period. Dividing by it would give infinity or NaN, which would then
    // spread into the position.
    other.Update(1.0f, nullptr);
    EXPECT_TRUE(std::isfinite(other.GetOffset().z)) << "a frequency of 0";
}

// Describes a trunk that carries BranchA, with Twig on it, and BranchB. Three further entries are
// faulty: a child without a name, a child with an unknown model and a root with an unknown model.
// They are logged and left out, so four branches remain. The wind element goes in as ready-made
// text.
std::string TreeXml(const std::string& veter, const std::string& extra = "") {
    return "<Properties KoefSopr=\"0.5\">" + veter + extra +
           "<Korni><Koren NameModel=\"Trunk\"><Child NameModel=\"BranchA\" KoefUprugosti=\"0.5\"><Child NameModel=\"Twig\"/></Child>"
           "<Child NameModel=\"BranchB\"/><Child/><Child NameModel=\"Nope\"/></Koren>"
           "<Koren NameModel=\"Missing\"/></Korni></Properties>";
}

TEST_F(SwayTest, TreeLoadsBranchesNamesAndDrawOrder) {
    // The capture must exist before Load, since the messages checked below are written while the
    // tree is being read.
    kvrcore::CDebugCapture log;
    SXml xml(TreeXml(""));
    CDerevo tree(env.core.get());
    ASSERT_EQ(tree.Load(xml.root, kSwayFile, 0), 0);
    EXPECT_TRUE(log.Has(L"No find attribute  NameModel"));
    EXPECT_TRUE(log.Has(L"LoadDerevo. Load model file = Data\\Models\\Sway.KVRM model = Nope"));
    EXPECT_TRUE(log.Has(L"LoadDerevo. Load koren transform file = Data\\Models\\Sway.KVRM model = Missing"));
    std::vector<std::wstring> names{L"kept"};
    tree.GetModelNames(names);
    // Names are added parent first and then depth first, so Twig comes before BranchB, its
    // parent's sibling.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"Trunk", L"BranchA", L"Twig", L"BranchB"}));
    std::vector<std::wstring> order;
    for (auto* b : tree.GetDrawList()) order.push_back(b->name);
    // The order follows y and not depth in the tree: BranchB has -1, Trunk 0, BranchA 1 and Twig
    // 2. Sorting by z would put Trunk first.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"BranchB", L"Trunk", L"BranchA", L"Twig"})) << "by height";
    EXPECT_EQ(tree.FindBranch(L"twig"), nullptr) << "names compare exactly";
    EXPECT_NE(tree.FindBranch(L"Twig"), nullptr);
    // Unknown names are harmless: a push returns null and the matrix query answers with identity.
    EXPECT_EQ(tree.PushBranch(L"None", Vec3f(1, 0, 0), 5, 1), nullptr);
    EXPECT_EQ(tree.GetBranchMatrix(L"None"), Mat4f::Identity());
    EXPECT_FLOAT_EQ(tree.GetAlpha(), 1.0f);
    // The tree ignores SetAlpha, so it cannot be faded this way.
    tree.SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(tree.GetAlpha(), 1.0f);
    env.ClearDraws();
    tree.Render();
    EXPECT_EQ(env.Draws().size(), 4u);

    // Without wind the tree stands still; a push turns the branch and its child.
    const Mat4f before = tree.GetBranchMatrix(L"BranchA");
    // The comparison after these steps is exact, so even a tiny drift of the springs at rest would
    // show.
    for (int i = 0; i < 10; ++i) tree.Update(0.05f, nullptr);
    EXPECT_EQ(tree.GetBranchMatrix(L"BranchA"), before);
    ASSERT_NE(tree.PushBranch(L"BranchA", Vec3f(1, 0, 0), 50, 1), nullptr);
    for (int i = 0; i < 10; ++i) tree.Update(0.05f, nullptr);
    EXPECT_NE(tree.GetBranchMatrix(L"BranchA"), before);
}

TEST_F(SwayTest, TreeGustsFollowTheirSettings) {
    // In the first row the longest pause is below the shortest, and the range shrinks to the lower
    // bound, 2. In the second the greatest force is 0, which turns gusts off; the next gust time
    // then stays 0 although a pause of 1 is given.
    const struct {
        const char* veter;
        float next;
        bool gusts;
    } cases[] = {
        {"<Veter MinDTime=\"2\" MaxDTime=\"1\" MinSila=\"1\" MaxSila=\"1\" MinTimeSila=\"1\" MaxTimeSila=\"1\">"
         "<Dir x=\"1\"/></Veter>",
         2.0f, true},
        {"<Veter MinDTime=\"1\" MaxDTime=\"1\" MaxSila=\"0\" MaxTimeSila=\"1\"><Dir x=\"1\"/></Veter>", 0.0f, false},
    };
    for (const auto& c : cases) {
        SXml xml(TreeXml(c.veter));
        CDerevo tree(env.core.get());
        ASSERT_EQ(tree.Load(xml.root, kSwayFile, 0), 0);
        // Neither row leaves a range to draw from, as the bounds are equal or reversed, so the
        // interval is treated as fixed.
        EXPECT_FALSE(tree.GetGustInterval().random) << c.veter;
        tree.Update(0.1f, nullptr);
        EXPECT_FLOAT_EQ(tree.GetNextGust(), c.next) << "max below min is min";
        EXPECT_EQ(tree.GetGustForce() != 0.0f, c.gusts);
        // Five seconds are enough for more than one gust in the first row. If the spring
        // calculation grew without limit, it would show as a value that is not finite in some
        // branch matrix.
        for (int i = 0; i < 100; ++i) tree.Update(0.05f, nullptr);
        for (auto* b : tree.GetDrawList())
            for (float v : b->f.m) EXPECT_TRUE(std::isfinite(v));
    }
    // Equal bounds fix the strength at 2, so only the sign is left for ValueReverse to decide.
    SXml reverse(TreeXml("<Veter MinDTime=\"1\" MaxDTime=\"1\" MinSila=\"2\" MaxSila=\"2\" MinTimeSila=\"1\" "
                         "MaxTimeSila=\"1\" ValueReverse=\"1\"/>"));
    CDerevo tree(env.core.get());
    ASSERT_EQ(tree.Load(reverse.root, kSwayFile, 0), 0);
    tree.Update(0.1f, nullptr);
    EXPECT_FLOAT_EQ(tree.GetGustForce(), -2.0f) << "ValueReverse 1 reverses every gust";
}

} // namespace
} // namespace fxtest
