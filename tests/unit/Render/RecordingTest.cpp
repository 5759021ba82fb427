// The recording back end: the journal of resolved draws, checked against the same draws read back from GL;
// stage bindings of meshes, states outside the emulated set, and GL error checks.
#include <cstring>

#include <SDL2/SDL.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/RenderJournal.h"
#include "RenderFixture.h"

using namespace kvrcore;
using namespace kvrtest;

namespace {

// A render system on the recording back end with the engine's settings and the interface camera.
struct SRecorder {
    CRenderSystem render;
    bool ok = false;
    SRecorder() {
        SDevInitParams p;
        p.Width = 256;
        p.Height = 192;
        ok = render.InitRecording(p) == 0 &&
             render.GetRenderSetingsManager()->LoadSetingsFromXml(
                 (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1) >= 0;
        render.Set2DOrthoInfo(1024, 768);
        render.SetTransform(TS_VIEW, DesignViewMatrix());
        render.SetTransform(TS_PROJECTION, DesignProjectionMatrix());
        render.SetTransformIdentity();
    }
    const std::vector<SJournalDraw>& Draws() const { return render.GetJournal()->Draws(); }
};

// Clip-space position of a vertex (row vector times the matrix).
void Clip(const Mat4f& m, float x, float y, float z, float& cx, float& cy) {
    const float w = x * m.m[3] + y * m.m[7] + z * m.m[11] + m.m[15];
    cx = (x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12]) / w;
    cy = (x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13]) / w;
}

class Recording : public RenderFixture {};

TEST_F(Recording, TexturedAlphaQuadJournalMatchesTheReadBack) {
    SRecorder rec;
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.render.ReadPixel(10, 10), 0u) << "the journal keeps no pixels";
    const CTexture red = Solid(2, 2, 0xFFFF0000);
    SVertexDT quad[4];
    DesignQuad(quad, 0, 0, 512, 384, 0x80FFFFFF);
    for (CRenderSystem* r : {&rec.render, &render}) {
        r->BindTexture(0, red);
        ASSERT_GE(r->BindDeclaration(r->GetDeclarationID(L"XYZDiffuseTex1")), 0);
        ASSERT_GE(r->BindRenderSeting(r->GetRenderSetingID(L"MT_PARTICLE")), 0);
        ASSERT_GE(r->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SVertexDT)), 0);
    }
    // The frame: half-transparent red over black.
    EXPECT_TRUE(NearColor(AtDesign(256, 192), 0xFF800000));
    EXPECT_TRUE(NearColor(AtDesign(768, 192), 0xFF000000));

    ASSERT_EQ(rec.Draws().size(), 1u);
    const SJournalDraw& d = rec.Draws()[0];
    EXPECT_EQ(d.call.source, DRAW_PRIMITIVE_UP);
    EXPECT_EQ(d.call.primitive, PT_TRIANGLESTRIP);
    EXPECT_EQ(d.call.vertexCount, 4u);
    EXPECT_EQ(d.declaration, L"XYZDiffuseTex1");
    // States of the setting: alpha blending, no test, no depth, vertex colour without material.
    EXPECT_TRUE(d.call.blend);
    EXPECT_EQ(d.call.srcBlend, static_cast<uint32_t>(BLEND_SRCALPHA));
    EXPECT_EQ(d.call.destBlend, static_cast<uint32_t>(BLEND_INVSRCALPHA));
    EXPECT_FALSE(d.call.alphaTest);
    EXPECT_FALSE(d.call.depthTest);
    EXPECT_TRUE(d.call.hasColor);
    EXPECT_FLOAT_EQ(d.call.matColor.r, 1.0f);
    EXPECT_EQ(d.call.stage[0].colorOp, static_cast<uint32_t>(TOP_MODULATE));
    EXPECT_EQ(d.call.stage[1].colorOp, static_cast<uint32_t>(TOP_DISABLE));
    EXPECT_EQ(d.call.stage[0].filter, 1) << "the setting's linear filter";
    // Bindings: the red texture on stage 0 only.
    EXPECT_TRUE(d.texture[0].bound);
    EXPECT_EQ(d.texture[0].width, 2);
    EXPECT_EQ(d.texture[0].image, red.Data()->image.get());
    EXPECT_FALSE(d.texture[1].bound);
    // The matrix takes the design corners to the corners of the clip square; the viewport is the window.
    float cx = 0, cy = 0;
    Clip(d.call.mvp, quad[0].x, quad[0].y, quad[0].z, cx, cy);
    EXPECT_NEAR(cx, -1.0f, 1e-4f);
    EXPECT_NEAR(cy, 1.0f, 1e-4f);
    Clip(d.call.mvp, quad[3].x, quad[3].y, quad[3].z, cx, cy);
    EXPECT_NEAR(cx, 0.0f, 1e-4f);
    EXPECT_NEAR(cy, 0.0f, 1e-4f);
    EXPECT_EQ(d.call.viewport[2], 256);
    EXPECT_EQ(d.call.viewport[3], 192);
    // The vertex bytes as handed over.
    ASSERT_EQ(d.vertices[0].size(), sizeof quad);
    EXPECT_EQ(std::memcmp(d.vertices[0].data(), quad, sizeof quad), 0);
    EXPECT_TRUE(d.vertices[1].empty());
}

TEST(RecordingBackEnd, MeshDrawsStateTheirStagesAndUnbindWhatTheyBound) {
    SRecorder rec;
    ASSERT_TRUE(rec.ok);
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Render\\stage0.png", EncodePng(1, 1, {0xFFFF0000}));
    fs.AddMemoryFile(L"Render\\stage1.png", EncodePng(1, 1, {0x80FFFFFF}));
    SModelFileData f;
    SModelData m;
    m.name = L"S_Two";
    SModelPart part = MakeQuadPart(-10, -10, 10, 10, 0);
    part.texture[0] = L"Render\\stage0.png";
    part.texture[1] = L"Render\\stage1.png";
    part.renderSeting = L"MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA";
    m.parts.push_back(part);
    f.models.push_back(m);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteModelFile(f, bytes));
    fs.AddMemoryFile(L"Render\\two.kvrm", bytes);
    CMesh mesh;
    ASSERT_GE(rec.render.LoadMesh(L"Render\\two.kvrm", mesh, L"S_Two", 3), 0);

    CTexture mine;
    const uint32_t green = 0xFF00FF00;
    ASSERT_EQ(mine.CreateFromPixels(1, 1, &green), 0);
    rec.render.BindTexture(0, mine);
    ASSERT_GE(rec.render.RenderMesh(mesh), 0);
    SVertexDT quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {static_cast<float>(i & 1), 0, static_cast<float>(i >> 1), 0xFFFFFFFF, 0, 0};
    rec.render.BindDeclaration(rec.render.GetDeclarationID(L"XYZDiffuseTex1"));
    rec.render.BindRenderSeting(rec.render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA"));
    ASSERT_GE(rec.render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SVertexDT)), 0);

    ASSERT_EQ(rec.Draws().size(), 2u);
    const SJournalDraw& meshDraw = rec.Draws()[0];
    EXPECT_EQ(meshDraw.call.source, DRAW_MESH);
    EXPECT_EQ(meshDraw.texture[0].name, L"Render\\stage0.png");
    EXPECT_EQ(meshDraw.texture[1].name, L"Render\\stage1.png");
    EXPECT_EQ(meshDraw.vertices[0].size(), 6u * 24u);
    // The next draw sees the caller's bindings again: its own stage-0 texture and nothing on stage 1.
    const SJournalDraw& after = rec.Draws()[1];
    EXPECT_EQ(after.texture[0].image, mine.Data()->image.get());
    EXPECT_FALSE(after.texture[1].bound) << "the mesh's stage-1 texture stayed bound";
    fs.RemoveMemoryFile(L"Render\\two.kvrm");
    fs.RemoveMemoryFile(L"Render\\stage0.png");
    fs.RemoveMemoryFile(L"Render\\stage1.png");
}

TEST(RecordingBackEnd, StatesOutsideTheEmulatedSetAreLoggedOnce) {
    SRecorder rec;
    ASSERT_TRUE(rec.ok);
    CDebugCapture log;
    struct SCase {
        bool stage;
        int state;
        uint32_t value;
        const wchar_t* logged; // the warning, or null
    } cases[] = {
        {true, TSS_COLOROP, TOP_MODULATE2X, nullptr}, // built ops pass silently
        {true, TSS_ALPHAOP, TOP_ADD, nullptr},
        {true, TSS_COLOROP, 13, // blend-diffuse-alpha: not built
         L"Texture-stage state 1: value 13 is not emulated; drawn as the colour coming in."},
        {true, TSS_ALPHAOP, 26, // lerp
         L"Texture-stage state 4: value 26 is not emulated; drawn as the colour coming in."},
        {true, TSS_TEXTURETRANSFORMFLAGS, 3, // three coordinates
         L"Texture-stage state 24: value 3 is not emulated; drawn as two transformed coordinates."},
        {true, 2, 2, nullptr}, // colour argument 1 = the texture, as emulated
        {true, 2, 6,           // colour argument 1 = the texture factor
         L"Texture-stage state 2: value 6 is not emulated; drawn as the stage's texture."},
        {false, RS_AMBIENT, 0xFF202020, nullptr},
        {false, 9, 2, L"Render state 9 is not emulated; value 2 has no effect."}, // shade mode
        {false, RS_CULLMODE, 7, L"Render state 22: value 7 is not emulated; drawn as no culling."},
        {false, RS_SRCBLEND, 15, L"Render state 19: value 15 is not emulated; drawn as factor one."},
    };
    for (int round = 0; round < 2; ++round)
        for (const SCase& c : cases) {
            log.Clear();
            if (c.stage)
                rec.render.SetTextureStageState(0, c.state, c.value);
            else
                rec.render.SetRenderState(c.state, c.value);
            EXPECT_EQ(log.Records().size(), c.logged && round == 0 ? 1u : 0u)
                << (c.stage ? "stage " : "render ") << c.state << " = " << c.value << ", round " << round;
            if (c.logged && round == 0) {
                EXPECT_TRUE(log.Has(c.logged, EDebugMark::Warning))
                    << (c.stage ? "stage " : "render ") << c.state;
            }
        }
    // The unknown op is kept and passed to the back end (which passes the colour coming in through).
    rec.render.SetTextureStageState(0, TSS_COLOROP, 13);
    SVertexDT v[3] = {};
    rec.render.BindDeclaration(rec.render.GetDeclarationID(L"XYZDiffuseTex1"));
    ASSERT_GE(rec.render.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, sizeof(SVertexDT)), 0);
    EXPECT_EQ(rec.Draws().back().call.stage[0].colorOp, 13u);
}

TEST_F(Recording, GlErrorsAreLoggedOncePerErrorAndCall) {
#ifdef NDEBUG
    GTEST_SKIP() << "GL errors are checked in debug and sanitizer builds";
#endif
    auto glEnableFn = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glEnable"));
    ASSERT_NE(glEnableFn, nullptr);
    CDebugCapture log;
    for (int i = 0; i < 3; ++i) {
        glEnableFn(0xFFFF); // an invalid enum left for the draw's check
        ASSERT_GE(DrawQuad(L"MT_PARTICLE", 0, 0, 64, 64, 0xFFFFFFFF), 0);
    }
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_NE(log.Records()[0].text.find(L"GL error 0x0500 after DrawPrimitiveUP"), std::wstring::npos)
        << std::string(log.Records()[0].text.begin(), log.Records()[0].text.end());
}

} // namespace
