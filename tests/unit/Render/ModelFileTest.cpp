// Model files: reading names, placements, boxes and points; drawing meshes; damaged files.
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/ModelWriter.h"
#include "RenderFixture.h"

using namespace kvrcore;
using namespace kvrtest;

namespace {

// Builds a file of four models, one per kind the tests need: a textured quad, a scaled triangle, a
// point list and an entry with no parts. Their order matters, because a load without a name takes
// the mesh's name from S_Back, the first one.
std::vector<uint8_t> SampleFile() {
    SModelFileData f;
    SModelData back;
    back.name = L"S_Back";
    back.transform = Mat4f::Translation(-256, 10, 0);
    SModelPart quad = MakeQuadPart(-128, -96, 128, 96, 0, 0xFFFFFFFF);
    quad.texture[0] = L"Render\\red.png";
    quad.renderSeting = L"MT_TEXTURE_ALPHA_SMOOTH";
    back.parts.push_back(quad);
    SModelData trig;
    trig.name = L"T_trigger";
    // Vectors are rows, so the left factor acts first: scale, then move. The translation stays
    // (100, 0, 50) in m[12..14]; with the factors swapped it would be doubled to (200, 0, 100).
    trig.transform = Mat4f::Scaling(2, 2, 2) * Mat4f::Translation(100, 0, 50);
    SModelPart tri;
    tri.vertices = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {10, 0, 0, 0xFFFFFFFF, 0, 0}, {0, 0, 20, 0xFFFFFFFF, 0, 0}};
    trig.parts.push_back(tri);
    SModelData pts;
    pts.name = L"P_path";
    pts.transform = Mat4f::Translation(1, 2, 3);
    SModelPart p;
    p.points = true;
    // Each point differs from the others, so a wrong index or a lost placement shows up in the
    // comparison.
    p.vertices = {{5, 0, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0}, {7, 2, 1, 0, 0, 0}};
    pts.parts.push_back(p);
    SModelData place;
    place.name = L"Object_place_T";
    place.transform = Mat4f::Translation(12, 0, -34);
    f.models = {back, trig, pts, place};
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT: the fatal macros return without a value, which a function with a
    // result does not allow.
    EXPECT_TRUE(WriteModelFile(f, bytes));
    return bytes;
}

// Puts the sample model and its texture into the file system's memory files around each test. The
// file system is a singleton that outlives the test, so whatever is added here has to be taken out
// again.
class ModelFiles : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"Render\\sample.kvrm", SampleFile());
        fs.AddMemoryFile(L"Render\\red.png", EncodePng(2, 2, std::vector<uint32_t>(4, 0xFFFF0000)));
    }
    void TearDown() override {
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.RemoveMemoryFile(L"Render\\sample.kvrm");
        // One test has already removed this file by the time it gets here, so the call must also
        // cope with a name that is gone.
        fs.RemoveMemoryFile(L"Render\\red.png");
        RenderFixture::TearDown();
    }
};

TEST_F(ModelFiles, NamesPlacementsAndBoxes) {
    // The path was registered as Render\sample.kvrm; lookups ignore case and the kind of slash.
    // The count of 4 includes the point list and the entry without parts.
    EXPECT_EQ(render.GetCountModel(L"render/SAMPLE.KVRM"), 4);
    EXPECT_EQ(render.GetCountModel(L"Render\\missing.kvrm"), 0);
    struct SCase {
        const wchar_t* name;
        Vec3f translation;
    } cases[] = {{L"S_Back", {-256, 10, 0}},
                 {L"s_back", {-256, 10, 0}},
                 {L"T_trigger", {100, 0, 50}},
                 {L"P_path", {1, 2, 3}},
                 {L"Object_place_T", {12, 0, -34}}};
    for (const auto& c : cases) {
        Mat4f m;
        ASSERT_GE(render.GetMatrixTransform(m, L"Render\\sample.kvrm", c.name), 0) << c.name;
        // Exact comparison works because these small whole numbers have exact float values.
        EXPECT_EQ(Vec3f(m.m[12], m.m[13], m.m[14]), c.translation);
    }
    Mat4f m;
    EXPECT_LT(render.GetMatrixTransform(m, L"Render\\sample.kvrm", L"Nothing"), 0);
    // Relies on a new Mat4f having 0 in m[0]; an identity written on failure would show 1 here.
    EXPECT_EQ(m.m[0], 0.0f) << "untouched on failure";
    SAABBox box;
    ASSERT_GE(render.GetAABBox(box, L"Render\\sample.kvrm", L"T_trigger"), 0);
    // The box is in the model's own space. With the placement applied it would run from (100, 0,
    // 50) to (120, 0, 90), since 10 * 2 + 100 = 120 and 20 * 2 + 50 = 90.
    EXPECT_EQ(box.Min, Vec3f(0, 0, 0));
    EXPECT_EQ(box.Max, Vec3f(10, 0, 20));
    // A transform-only entry has no box.
    EXPECT_LT(render.GetAABBox(box, L"Render\\sample.kvrm", L"Object_place_T"), 0);
}

TEST_F(ModelFiles, MeshAndPointLoads) {
    CMesh mesh;
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", mesh, L"S_Back", 3), 0);
    EXPECT_EQ(mesh.GetNameModel(), L"S_Back");
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    // The placement is kept beside the vertices and is not baked into them: the first vertex read
    // below still has x -128, where baking would give -384.
    EXPECT_EQ(mesh.GetTransform().m[12], -256.0f);
    EXPECT_EQ(mesh.GetBox().Max, Vec3f(128, 0, 96));
    CTexture tex;
    ASSERT_TRUE(mesh.GetTexture(0, 0, tex));
    EXPECT_EQ(tex.GetWidth(), 2);
    EXPECT_EQ(tex.GetPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(mesh.GetSubMesh(0)->m_RenderSeting, render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH"));
    // Sub-mesh vertices: 24 bytes with x, y, z first.
    CSubMesh copy;
    ASSERT_TRUE(mesh.GetSubMesh(0, copy));
    EXPECT_EQ(copy.m_VertexCount, 6);
    void* data = nullptr;
    ASSERT_GE(copy.m_VertexBuffer.Lock(0, 0, &data), 0);
    float xyz[3];
    std::memcpy(xyz, data, sizeof xyz);
    EXPECT_EQ(xyz[0], -128.0f);
    EXPECT_EQ(xyz[2], 96.0f);
    ASSERT_GE(copy.m_VertexBuffer.Unlock(), 0);
    copy.Release();
    EXPECT_TRUE(mesh.GetSubMesh(0)->m_VertexBuffer.IsCreated()) << "releasing the copy keeps the mesh";

    // The whole file (no name): every drawable model as sub-meshes in file order.
    CMesh all;
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", all, 0, 1), 0);
    // S_Back and T_trigger give one sub-mesh each; the point list and the placement add none.
    EXPECT_EQ(all.GetSubMeshCount(), 2);
    EXPECT_EQ(all.GetNameModel(), L"S_Back");

    CMeshPoint points;
    // With a null name the load passes over S_Back and T_trigger and finds the model that holds
    // points.
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", points, nullptr, 0x0FFFFFFF), 0);
    EXPECT_EQ(points.GetNameModel(), L"P_path");
    ASSERT_EQ(points.GetCountPoint(), 3);
    EXPECT_EQ(points.GetPoint(1, false), Vec3f(6, 1, 0));
    // The second argument adds the model's placement: (6, 1, 0) + (1, 2, 3) = (7, 3, 3).
    EXPECT_EQ(points.GetPoint(1, true), Vec3f(7, 3, 3));
    std::vector<Vec3f> list;
    int count = 0;
    points.GetListPoint(list, count, true);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[2], Vec3f(8, 4, 4));
    // Valid indices are 0 to 2. Past them the result is a plain zero vector, without the placement
    // (1, 2, 3) added.
    EXPECT_EQ(points.GetPoint(3, true), Vec3f()) << "out of range";

    CDebugCapture log;
    CMesh none;
    EXPECT_LT(render.LoadMesh(L"Render\\sample.kvrm", none, L"Missing", 3), 0);
    EXPECT_TRUE(none.Empty());
    EXPECT_LT(render.LoadMesh(L"Render\\sample.kvrm", points, L"S_Back", 0), 0) << "not a point model";
    // One record for each of the two failed loads above, so a failure is neither silent nor
    // reported twice.
    EXPECT_EQ(log.Records().size(), 2u);
    EXPECT_TRUE(log.Has(L"No model Missing in Render\\sample.kvrm", EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Model S_Back of Render\\sample.kvrm holds no points", EDebugMark::Error));
}

TEST_F(ModelFiles, DamagedFilesFailWithAMessage) {
    std::vector<uint8_t> good = SampleFile();
    // A valid container whose accessor points past its buffer.
    std::vector<uint8_t> broken = good;
    // The digit to change is at offset 8 of this text. Replacing 6 by 9 keeps the JSON the same
    // length, so the container's own sizes still agree and the damage is found later, while
    // reading S_Back, whose count comes first.
    const std::string needle = "\"count\":6";
    auto it = std::search(broken.begin(), broken.end(), needle.begin(), needle.end());
    ASSERT_NE(it, broken.end());
    *(it + 8) = '9';
    const struct {
        std::vector<uint8_t> bytes;
        const wchar_t* message;
    } bad[] = {
        {{}, L"Model file damaged: Render\\bad.kvrm"},
        {std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         L"Model file damaged: Render\\bad.kvrm (Invalid glTF binary.)"},
        {std::vector<uint8_t>(64, 0xAB), L"Model file damaged: Render\\bad.kvrm (Invalid magic.)"},
        {broken, L"Model file damaged: Render\\bad.kvrm (model S_Back)"},
    };
    auto& fs = kvrfile::CFileSystem::Instance();
    for (size_t i = 0; i < std::size(bad); ++i) {
        // Adding under the same name replaces the bytes of the pass before, and the differing
        // messages show that each pass reads the new ones.
        fs.AddMemoryFile(L"Render\\bad.kvrm", bad[i].bytes);
        CDebugCapture log;
        CMesh mesh;
        EXPECT_LT(render.LoadMesh(L"Render\\bad.kvrm", mesh, L"S_Back", 3), 0) << i;
        // A damaged file counts as having no models, the same answer as for a missing file.
        EXPECT_EQ(render.GetCountModel(L"Render\\bad.kvrm"), 0) << i;
        // Each of the two reads reports the damage.
        ASSERT_EQ(log.Records().size(), 2u) << i;
        for (const SDebugRecord& r : log.Records()) {
            EXPECT_EQ(r.text, bad[i].message) << i;
            EXPECT_EQ(r.mark, EDebugMark::Error) << i;
        }
    }
    // The fixture's TearDown does not know this name, so it is removed here.
    fs.RemoveMemoryFile(L"Render\\bad.kvrm");
}

TEST_F(ModelFiles, RenderMeshDrawsWithItsPlacementAlphaAndTexture) {
    CMesh mesh;
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", mesh, L"S_Back", 3), 0);
    // RenderMesh does not apply the mesh's placement itself; the caller sets it as the world
    // matrix. Further down the same mesh is drawn at design x 768 just by setting another one.
    render.SetTransform(TS_WORLD, mesh.GetTransform());
    ASSERT_GE(render.RenderMesh(mesh, 0, 1), 0);
    // World x -256 is design x 256; the quad spans 256 +- 128 by 384 +- 96.
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF0000));
    // The quad ends at design x 256 + 128 = 384, so 420 lies on the black background.
    EXPECT_TRUE(NearColor(AtDesign(420, 384), 0xFF000000));
    // A clone keeps its own alpha: the clone fades, the source does not.
    CMesh faded;
    ASSERT_GE(faded.Clone(mesh, 2), 0);
    faded.SetAlphaAll(0.0f);
    EXPECT_EQ(mesh.GetD3DMaterial(0).Diffuse.a, 1.0f);
    // The red quad of the first draw is still in the frame, so the next draws go to a place that
    // is still black.
    render.SetTransform(TS_WORLD, Mat4f::Translation(256, 10, 0)); // design x 768
    ASSERT_GE(render.RenderMesh(faded, 0, 1), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF000000));
    // A replaced texture and a half alpha: green blended over black.
    mesh.SetTexture(0, 0, Solid(1, 1, 0xFF00FF00));
    mesh.SetAlphaAll(0.5f);
    ASSERT_GE(render.RenderMesh(mesh, 0, 1), 0);
    // Half of 0xFF is about 0x80 in green, with nothing added from the black behind it.
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF008000));
    // Moving the vertices through the sub-mesh buffer moves what is drawn.
    CSubMesh copy;
    // The copy refers to the mesh's own vertex buffer, which is why writing through it changes
    // what the mesh draws.
    ASSERT_TRUE(mesh.GetSubMesh(0, copy));
    SVertexDT* v = nullptr;
    ASSERT_GE(copy.m_VertexBuffer.Lock(0, 0, reinterpret_cast<void**>(&v)), 0);
    for (int i = 0; i < copy.m_VertexCount; ++i) v[i].z += 300; // 300 design pixels up
    copy.m_VertexBuffer.Unlock();
    mesh.SetAlphaAll(1.0f);
    // Without the clear, the half green of the last draw would still be at y 384, where black is
    // expected below.
    render.Clear();
    ASSERT_GE(render.RenderMesh(mesh, 0, 1), 0);
    // World z points up and design y down, so the centre moves from 384 to 384 - 300 = 84.
    EXPECT_TRUE(NearColor(AtDesign(768, 84), 0xFF00FF00));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF000000));
}

TEST_F(ModelFiles, LoadFlagsOnlyDecideWhenResourcesAreMade) {
    // Without flag 2 the texture is only registered; the first draw loads it. UnLoad frees, drawing brings
    // back.
    CMesh lazy, other;
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", lazy, L"S_Back", 0), 0);
    CTexture tex;
    // The handle shares its load state with the mesh it came from: unloading or drawing lazy
    // changes what tex reports, while the handle taken from other stays independent.
    ASSERT_TRUE(lazy.GetTexture(0, 0, tex));
    EXPECT_FALSE(tex.IsLoaded());
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", other, L"S_Back", 3), 0);
    CTexture tex2;
    other.GetTexture(0, 0, tex2);
    EXPECT_TRUE(tex2.IsLoaded());
    EXPECT_FALSE(tex.IsLoaded()) << "each holder loads for itself";
    EXPECT_EQ(tex.Load(), 1);
    EXPECT_TRUE(tex.SameImage(tex2)) << "one image per texture name";
    EXPECT_EQ(lazy.UnLoad(3), 1);
    EXPECT_FALSE(tex.IsLoaded());
    EXPECT_TRUE(tex2.IsLoaded()) << "only the holder that unloads lets go";
    render.SetTransform(TS_WORLD, lazy.GetTransform());
    ASSERT_GE(render.RenderMesh(lazy, 0, 1), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF0000));
    EXPECT_TRUE(tex.IsLoaded());
    EXPECT_EQ(lazy.Load(3), 1);
    lazy.Release();
    // tex still holds the loaded image after its mesh is released, so it lets go too before the
    // file is taken away.
    tex.Release();
    EXPECT_TRUE(lazy.Empty());
    EXPECT_LT(render.RenderMesh(lazy, 0, 1), 0);
    // A texture whose file went away is reported once, not at every draw; the mesh still draws (untextured).
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Render\\red.png");
    // Drops the texture so that the next draw has to look for the missing file; a loaded image
    // would hide the loss.
    other.UnLoad(2);
    CDebugCapture log;
    render.SetTransform(TS_WORLD, other.GetTransform());
    EXPECT_GE(render.RenderMesh(other, 0, 1), 0);
    EXPECT_GE(render.RenderMesh(other, 0, 1), 0);
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Has(L"Texture not found: Render\\red.png", EDebugMark::Error));
    // White is the quad's vertex colour, left as it is when there is no red texture to multiply
    // it.
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFFFFFF));
}

TEST_F(ModelFiles, RebuildKeepsManagedResourcesDrawable) {
    CMesh mesh;
    ASSERT_GE(render.LoadMesh(L"Render\\sample.kvrm", mesh, L"S_Back", 3), 0);
    CTexture tex = Solid(4, 4, 0xFF0000FF);
    CVertexBuffer vb;
    ASSERT_GE(render.CreateVertexBuffer(4 * sizeof(SVertexDT), sizeof(SVertexDT), 0, 0x142, POOL_MANAGED, vb),
              0);
    // Draws the mesh, then a quad from vb, setting every binding again each time so that the same
    // steps can run before and after the rebuild.
    auto draw = [&] {
        render.Clear();
        render.SetTransform(TS_WORLD, mesh.GetTransform());
        render.RenderMesh(mesh, 0, 1);
        // DesignQuad gives world positions, so the mesh's placement must not apply to them.
        render.SetTransformIdentity();
        render.BindTexture(0, tex);
        render.SetVertexBuffer(0, vb, 0);
        render.BindDeclaration(render.GetDeclarationID(L"XYZDiffuseTex1"));
        render.BindRenderSeting(render.GetRenderSetingID(L"MT_PARTICLE"));
        return render.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2);
    };
    SVertexDT* v = nullptr;
    ASSERT_GE(vb.Lock(0, 0, reinterpret_cast<void**>(&v)), 0);
    // The quad covers design x 640 to 900 and the mesh 128 to 384, so each probe below sees one of
    // the two.
    DesignQuad(v, 640, 300, 900, 500, 0xFFFFFFFF);
    vb.Unlock();
    ASSERT_GE(draw(), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF0000));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF0000FF));

    ASSERT_GE(render.ReleaseAndSave(), 0);
    EXPECT_LT(render.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), 0) << "no device between release and rebuild";
    EXPECT_LT(render.TestCooperativeLevel(), 0);
    // The order counts: release the device, remake the window, then build the device on the handle
    // the window has now. Begin comes before the first draw.
    ASSERT_GE(window.ReInit(320, 240, 0), 0);
    ASSERT_GE(render.ReInit(window.GetHWND(), params), 0);
    render.UpdateSizeDesktop();
    ASSERT_GE(render.Begin(), 0);
    // Nothing is loaded or filled again in between, so the mesh, the texture and the contents of
    // vb must all have survived the release.
    ASSERT_GE(draw(), 0);
    EXPECT_EQ(render.GetWidth(), 320);
    // The probes are in design units, so they hit the same spots although the window is now 320 by
    // 240.
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF0000));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF0000FF));
    // A lock after the rebuild reaches the device too.
    ASSERT_GE(vb.Lock(0, 0, reinterpret_cast<void**>(&v)), 0);
    for (int i = 0; i < 4; ++i) v[i].color = 0xFF808080;
    vb.Unlock();
    ASSERT_GE(draw(), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF000080)) << "half grey times blue";
}

// The declaration reads two streams, 20 bytes a vertex from stream 0 and 4 from stream 1. The
// buffers are never filled, since the return codes are what is checked.
TEST_F(ModelFiles, DrawPrimitiveRefusesMissingOrShortBuffers) {
    render.BindDeclaration(render.GetDeclarationID(L"XYZTex1_Diffuse"));
    render.BindRenderSeting(render.GetRenderSetingID(L"MT_PARTICLE"));
    CVertexBuffer pos, col;
    ASSERT_GE(render.CreateVertexBuffer(6 * 20, 20, 0, 0x102, 1, pos), 0);
    render.SetVertexBuffer(0, pos, 0);
    EXPECT_LT(render.DrawPrimitive(PT_TRIANGLELIST, 0, 2), 0) << "stream 1 holds no buffer";
    ASSERT_GE(render.CreateVertexBuffer(6 * 4, 4, 0, 0x40, 1, col), 0);
    render.SetVertexBuffer(1, col, 0);
    EXPECT_GE(render.DrawPrimitive(PT_TRIANGLELIST, 0, 2), 0);
    // Two triangles from vertex 1 need vertices 1 to 6, but the buffers end at vertex 5.
    EXPECT_LT(render.DrawPrimitive(PT_TRIANGLELIST, 1, 2), 0) << "past the end";
    col.Release(0);
    EXPECT_FALSE(col.IsCreated());
    // Binding a released buffer counts as binding none, so the draw that worked before is refused.
    render.SetVertexBuffer(1, col, 0);
    EXPECT_LT(render.DrawPrimitive(PT_TRIANGLELIST, 0, 2), 0);
    void* p = nullptr;
    EXPECT_LT(col.Lock(0, 0, &p), 0);
    EXPECT_EQ(p, nullptr);
}

} // namespace
