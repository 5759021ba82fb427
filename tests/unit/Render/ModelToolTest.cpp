// The model-file tool: text description in, model file out, read back by the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRFileSystem/FileSystem.h"

using namespace kvrcore;

namespace {

// Writes the description next to the output file, runs the tool on it and returns the status from
// std::system: 0 for success. Callers should test just for zero or not, because the other values
// are not plain exit codes.
int RunTool(const std::string& description, const std::string& out) {
    const std::string in = out + ".txt";
    // The temporary stream closes at the end of this statement, so the text is fully on disk
    // before the tool starts.
    std::ofstream(in) << description;
    const std::string cmd = std::string(KVR_BINARY_DIR) + "/kvrmodel " + in + " " + out + " 2>/dev/null";
    return std::system(cmd.c_str());
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    // Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file
    // that cannot be opened gives an empty vector.
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(ModelTool, WritesModelsPlacementsAndPoints) {
    const std::string out = std::string(KVR_BINARY_DIR) + "/tool_sample.kvrm";
    ASSERT_EQ(RunTool(R"(# sample
model S_Panel
  place 10 20 30
  screen 0 0 512 384 5
  texture Data\Textures\panel.tga
  seting MT_TEXTURE_ALPHA_SMOOTH
  smooth 0
  color 80FF0000
model T_Zone
  rotate_y 90
  triangles 0 0 0  1 0 0  0 0 1
model P_Line
  points 1 2 3  4 5 6  7 8 9  10 11 12
model Only_Place
  matrix 2 0 0 0  0 2 0 0  0 0 2 0  5 6 7 1
model Crate
  box -1 -1 -1 1 1 1
)",
                      out),
              0);
    SModelFileData f;
    ASSERT_TRUE(ParseModelFile(ReadAll(out), L"tool_sample.kvrm", f));
    ASSERT_EQ(f.models.size(), 5u);
    const SModelData* panel = FindModel(f, L"S_Panel");
    ASSERT_NE(panel, nullptr);
    // The three numbers of place go to m[12], m[13] and m[14], the translation row.
    EXPECT_EQ(panel->transform.m[12], 10.0f);
    EXPECT_EQ(panel->transform.m[14], 30.0f);
    ASSERT_EQ(panel->parts.size(), 1u);
    const SModelPart& q = panel->parts[0];
    // A screen rectangle is stored as two separate triangles, so its four corners become six
    // vertices.
    EXPECT_EQ(q.vertices.size(), 6u);
    // Design (0, 0)-(512, 384) is world x -512..0, z 0..384, at height 5.
    EXPECT_EQ(panel->box.Min, Vec3f(-512, 5, 0));
    // The box leaves out the placement; with it, x would run from -502 to 10.
    EXPECT_EQ(panel->box.Max, Vec3f(0, 5, 384));
    EXPECT_EQ(q.texture[0], L"Data\\Textures\\panel.tga");
    EXPECT_EQ(q.renderSeting, L"MT_TEXTURE_ALPHA_SMOOTH");
    EXPECT_FALSE(q.smooth);
    EXPECT_EQ(q.color, 0x80FF0000u);
    const SModelData* zone = FindModel(f, L"t_zone");
    ASSERT_NE(zone, nullptr);
    // The first matrix row is where the x axis goes, here to +z. A turn the other way would give
    // -1.
    EXPECT_NEAR(zone->transform.m[2], 1.0f, 1e-6f) << "turned a quarter about y";
    const SModelData* line = FindModel(f, L"P_Line");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->parts.size(), 1u);
    ASSERT_TRUE(line->parts[0].points);
    ASSERT_EQ(line->parts[0].vertices.size(), 4u);
    EXPECT_EQ(line->parts[0].vertices[3].x, 10.0f) << "points keep their order";
    const SModelData* place = FindModel(f, L"Only_Place");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->parts.empty());
    EXPECT_EQ(place->transform.m[0], 2.0f);
    // The sixteen numbers are taken row by row, so 5 6 7 land in m[12..14].
    EXPECT_EQ(place->transform.m[13], 6.0f);
    // Six faces of two triangles, three vertices each: 6 * 2 * 3 = 36.
    EXPECT_EQ(FindModel(f, L"Crate")->parts[0].vertices.size(), 36u);
    std::remove(out.c_str());
}

// Triangles given without texture coordinates take them from their x-z extent, laid as a quad's are; a quad
// mapped again keeps its own.
TEST(ModelTool, PlanarUvSpreadsTheTextureOverTheTriangles) {
    const std::string out = std::string(KVR_BINARY_DIR) + "/tool_uv.kvrm";
    ASSERT_EQ(RunTool(R"(model Strips
  place -12 0 -200
  triangles -60 2 0  60 2 0  60 2 -10  -60 2 0  60 2 -10  -60 2 -10  -60 2 -10  60 2 -10  0 2 -40
  planar_uv
  texture Data\Textures\refl.png
model Plain
  quad -4 -2 4 2
  planar_uv
)",
                      out),
              0);
    SModelFileData f;
    ASSERT_TRUE(ParseModelFile(ReadAll(out), L"tool_uv.kvrm", f));
    const SModelData* strips = FindModel(f, L"Strips");
    ASSERT_NE(strips, nullptr);
    ASSERT_EQ(strips->parts.size(), 1u);
    const std::vector<SMeshVertex>& v = strips->parts[0].vertices;
    ASSERT_EQ(v.size(), 9u);
    // The triangles span x -60 to 60 and z -40 to 0, so u = (x + 60) / 120 and v = (0 - z) / 40.
    // Vertex 2 at (60, -10) gets (1, 0.25) and vertex 8 at (0, -40) gets (0.5, 1). The placement
    // plays no part.
    const struct {
        size_t index;
        float u, v;
    } expect[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0.25f}, {5, 0, 0.25f}, {8, 0.5f, 1}};
    for (const auto& e : expect) {
        SCOPED_TRACE(e.index);
        EXPECT_FLOAT_EQ(v[e.index].u, e.u);
        EXPECT_FLOAT_EQ(v[e.index].v, e.v);
    }
    EXPECT_EQ(strips->parts[0].texture[0], L"Data\\Textures\\refl.png");
    const SModelData* plain = FindModel(f, L"Plain");
    ASSERT_NE(plain, nullptr);
    // The quad spans x -4 to 4 and z -2 to 2, and v grows as z falls. The planar rule therefore
    // gives the corners the coordinates they already had.
    const std::vector<SMeshVertex>& q = plain->parts[0].vertices;
    // Top left (x0, z1) and bottom right (x1, z0), as the quad lays them.
    EXPECT_EQ(q[0].x, -4.0f);
    EXPECT_EQ(q[0].z, 2.0f);
    EXPECT_EQ(q[0].u, 0.0f);
    EXPECT_EQ(q[0].v, 0.0f);
    EXPECT_EQ(q[5].u, 1.0f);
    EXPECT_EQ(q[5].v, 1.0f);
    std::remove(out.c_str());
}

TEST(ModelTool, RejectsBadDescriptions) {
    const std::string out = std::string(KVR_BINARY_DIR) + "/tool_bad.kvrm";
    // Each text breaks one rule, so a pass cannot come from some other mistake in it. The triangle
    // that is flat in z has an extent of zero there, which leaves nothing to divide by when v is
    // worked out.
    const char* bad[] = {
        "place 1 2 3\n",                    // before any model
        "model A\n  box 1 2 3\n",           // too few numbers
        "model A\n  quad 0 0 1 x\n",        // not a number
        "model A\n  triangles 0 0 0 1 1\n", // not whole triangles
        "model A\n  texture t.tga\n",       // no part to texture
        "model A\n  wobble 1\n",            // unknown statement
        "model A\n  planar_uv\n",           // no part to map
        "model A\n  points 0 0 0 1 0 1\n  planar_uv\n",              // points take no texture
        "model A\n  triangles 0 0 0 1 0 0 0 1 0\n  planar_uv\n",     // no depth in z
        "model A\n  triangles 0 0 0 1 0 0 0 0 1\n  planar_uv 1\n",   // takes no numbers
        "",                                 // nothing
    };
    for (const char* d : bad) EXPECT_NE(RunTool(d, out), 0) << d;
}

} // namespace
