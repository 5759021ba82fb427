// The effect fixtures of tests/data/Effects that puzzles use: a five-frame flip-book with a mirrored frame and
// two hit frames, and a three-point path; their models are built from the descriptions by kvrmodel.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ObjectsEnv.h"
#include "Objects/MultiPointsInterpolator.h"
#include "Objects/SimpleFrameAnim.h"

using namespace fxtest;

namespace {

// The model file kvrmodel makes of a fixture description, in memory under its data name.
bool AddBuiltModel(const std::string& description, const std::wstring& name) {
    const std::string out = std::string(KVR_BINARY_DIR) + "/effects_fixture_" + description + ".bin";
    const std::string cmd = std::string(KVR_BINARY_DIR) + "/kvrmodel " + KVR_TEST_DATA_DIR + "/Effects/" +
                            description + " " + out;
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream f(out, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    Fs().AddMemoryFile(name, std::move(bytes));
    kvrcore::ClearModelFileCache();
    return true;
}

} // namespace

TEST(EffectFixtures, FlipBookAndThreePointPath) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    ASSERT_TRUE(AddBuiltModel("flip.txt", L"Effects\\flip.KVRM"));
    ASSERT_TRUE(AddBuiltModel("flip_hit.txt", L"Effects\\flip.KVRT"));
    ASSERT_TRUE(AddBuiltModel("points.txt", L"Effects\\points.KVRP"));
    std::ifstream xml(std::string(KVR_TEST_DATA_DIR) + "/Effects/flip.xml");
    AddText(L"Effects\\flip.xml", std::string((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>()));

    kvrcore::CDebugCapture log;
    CSimpleFrameAnim flip(env.core.get());
    flip.LoadFromXml(L"Effects\\flip.xml");
    ASSERT_EQ(flip.GetFrameCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(flip.GetFrame(i)->GetScale().x, i == 2 ? -1.0f : 1.0f) << i;
    EXPECT_EQ(flip.GetHitFrames().size(), 2u);
    EXPECT_TRUE(log.Records().empty());

    MultiPointsInterpolator path;
    ASSERT_EQ(path.Load(L"Effects\\points.KVRP", L"Path", env.core.get()), 1);
    EXPECT_EQ(path.GetPointCount(), 3);
    EXPECT_EQ(path.GetPosition(), (Vec3f{0, 0, 100}));
    path.PlayForward();
    for (int i = 0; i < 10; ++i) path.Update(0.25f);
    EXPECT_EQ(path.GetState(), MultiPointsInterpolator::STATE_AT_END);
    EXPECT_EQ(path.GetPosition(), (Vec3f{10, 0, 120}));
}
