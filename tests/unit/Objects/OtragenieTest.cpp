// The wobbling reflection: the depth share of the sway, the tick and its carry, alpha, and no model.
#include <cmath>
#include <cstring>

#include "LightFixtures.h"
#include "KVRCore/SubMesh.h"
#include "Objects/ROOtragenie.h"

using namespace fxtest;

namespace {

// Checks how a reflection's vertices sway by loading the object from inline XML, stepping it with
// Update and reading its vertex buffer back. Each test gets its own environment with the light
// scene added, and stops in SetUp if either is not ready. The x values read back are compared with
// the rest positions the object keeps.
class Otragenie : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok && AddLightScene()); }
    std::unique_ptr<CROOtragenie> Reflection(const std::string& attributes) {
        SXml xml("<Properties NameModel=\"Refl\" FileModel=\"light.KVRM\" " + attributes + "/>");
        auto r = std::make_unique<CROOtragenie>(env.core.get());
        EXPECT_EQ(r->Load(xml.root, kScene, 0), 0);
        return r;
    }
    // x and z of every vertex of the first sub-mesh.
    static std::vector<std::pair<float, float>> Vertices(CROOtragenie& r) {
        const kvrcore::CSubMesh* sub = r.GetModel()->GetMesh().GetSubMesh(0);
        std::vector<std::pair<float, float>> out;
        const uint8_t* data = sub->m_VertexBuffer.GetData();
        for (int j = 0; j < sub->m_VertexCount; ++j) {
            float x, z;
            // Vertices lie 24 bytes apart, with x at byte 0 and z at byte 8. Copying with memcpy
            // reads the floats without assuming alignment in the byte buffer.
            std::memcpy(&x, data + j * 24, 4);
            std::memcpy(&z, data + j * 24 + 8, 4);
            out.push_back({x, z});
        }
        return out;
    }
    CEnv env;
};

TEST_F(Otragenie, SwayByDepthShare) {
    struct SCase {
        const char* stop;
        float stored;
    } cases[] = {{"StopProcent=\"100\"", 1.0f}, {"", 0.0f}, {"StopProcent=\"200\"", 2.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stop);
        auto r = Reflection(std::string("Amplituda=\"2\" Skorost=\"1\" KoefSdvigAmplituda=\"1\" ") + c.stop);
        EXPECT_FLOAT_EQ(r->GetStopProcent(), c.stored);
        ASSERT_EQ(r->GetRestX().size(), 24u);
        r->Update(0.05f, nullptr);
        // The wave number uses a depth of 10 and 24 vertices: 24 / 6 + 3 = 7, so k is pi / (10 /
        // 7), about 2.2 radians per unit of z.
        const float k = 3.14159265f / (10.0f / (24.0f / 6.0f + 3.0f));
        const auto v = Vertices(*r);
        for (size_t j = 0; j < v.size(); ++j) {
            const float z = v[j].second;
            // Only a stored value above 1 scales by depth. With 2, a vertex at z = -10 takes (10 /
            // 10) / 2 = 0.5 of the sway.
            const float f = c.stored > 1.0f ? std::min((-z / 10.0f) / c.stored, 1.0f) : 1.0f;
            EXPECT_NEAR(v[j].first, r->GetRestX()[j] + 2.0f * f * std::sin(0.05f + k * z), 1e-4f) << j;
        }
    }
}

TEST_F(Otragenie, OneRewriteAFrameAndTheTickCarries) {
    auto r = Reflection("");
    r->Update(0.02f, nullptr);
    EXPECT_EQ(r->GetRewrites(), 0);
    r->Update(0.1f, nullptr);
    EXPECT_EQ(r->GetRewrites(), 1);
    // The total of 0.12 passes the 0.033 step more than once, yet one Update takes off a single
    // step and leaves 0.087.
    EXPECT_NEAR(r->GetTick(), 0.12f - 0.033f, 1e-5f);
    r->Update(0.0f, nullptr);
    EXPECT_EQ(r->GetRewrites(), 2) << "the carried time rewrites again";
    EXPECT_NEAR(r->GetTick(), 0.12f - 0.066f, 1e-5f);

    EXPECT_FLOAT_EQ(r->GetAlphaValue(), 0.85f);
    r->SetAlpha(1.0f);
    EXPECT_FLOAT_EQ(r->GetAlphaValue(), 1.0f);
    EXPECT_NEAR(r->GetModel()->GetMesh().GetD3DMaterial(0).Diffuse.a, 1.0f, 1.0f / 255.0f);
}

TEST_F(Otragenie, NoModelOrNoDepthStaysStill) {
    SXml none("<Properties Amplituda=\"3\"/>");
    CROOtragenie empty(env.core.get());
    EXPECT_EQ(empty.Load(none.root, kScene, 0), 0);
    empty.Update(1.0f, nullptr);
    empty.Render();
    EXPECT_TRUE(env.Draws().empty());

    SXml flatXml("<Properties NameModel=\"Flat\" FileModel=\"light.KVRM\"/>");
    CROOtragenie flat(env.core.get());
    EXPECT_EQ(flat.Load(flatXml.root, kScene, 0), 0);
    flat.Update(0.5f, nullptr);
    const kvrcore::CSubMesh* sub = flat.GetModel()->GetMesh().GetSubMesh(0);
    for (int j = 0; j < sub->m_VertexCount; ++j) {
        float x;
        std::memcpy(&x, sub->m_VertexBuffer.GetData() + j * 24, 4);
        EXPECT_FLOAT_EQ(x, flat.GetRestX()[static_cast<size_t>(j)]);
        // A depth of zero must not turn x into NaN or infinity.
        EXPECT_TRUE(std::isfinite(x));
    }
}

} // namespace
