// Render settings files, textures and vertex buffers without drawing.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/Text.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRFileSystem/FileSystem.h"

using namespace kvrcore;

namespace {

// Exercises the settings parser, the texture and vertex buffer handles, and the renderer's start
// and release, without drawing a frame. Most calls answer with a number whose sign matters: below
// zero is failure, and the tests compare with zero instead of a particular error code.
// CDebugCapture collects the log while it lives, so a test can pin the message as well as the
// result. Texture and buffer copies share their storage, which is why tests release one handle and
// then look through another. The last two tests cover process-wide live counts and a window that
// goes away before its renderer.
TEST(RenderSetings, ParsesSetingsAndDeclarations) {
    CRenderSetingsManager m;
    CDebugCapture log;
    ASSERT_EQ(m.LoadSetingsFromText(R"(<RenderSetings>
        <Declaration Name="XYZDiffuseTex1" FVF="0x142"/>
        <Declaration Name="Two">
          <Element Stream="0" Offset="0" Type="FLOAT3" Usage="POSITION"/>
          <Element Stream="0" Offset="12" Type="FLOAT2" Usage="TEXCOORD"/>
          <Element Stream="1" Offset="0" Type="ARGB" Usage="COLOR"/>
        </Declaration>
        <Declaration Name="NoPosition"><Element Stream="0" Offset="0" Type="FLOAT2" Usage="TEXCOORD"/></Declaration>
        <Seting Name="A" Blend="Additive" AlphaTest="1" AlphaRef="300" Cull="CCW" Filter="Point" Lighting="State"
                Stage1="SelectCurrent" Stage1Alpha="Modulate"/>
        <Seting Name="B" Blend="Sideways"/>
        <Seting Blend="None"/>
        <Unknown/>
      </RenderSetings>)",
                                    L"test"),
              0);
    // Three declarations are in the text, but the rejected NoPosition is not counted and gets no
    // id.
    ASSERT_EQ(m.GetDeclarationCount(), 2);
    const SVertexDeclaration* d = m.GetDeclaration(m.GetDeclarationID(L"XYZDiffuseTex1"));
    ASSERT_NE(d, nullptr);
    // Position takes 12 bytes, colour 4 and one coordinate pair 8, so the offsets are 0, 12 and 16
    // and the stride is 24.
    EXPECT_EQ(d->Stride[0], 24);
    EXPECT_TRUE(d->HasColor());
    ASSERT_EQ(d->Elements.size(), 3u);
    EXPECT_EQ(d->Elements[1].Offset, 12);
    EXPECT_EQ(d->Elements[2].Offset, 16);
    const SVertexDeclaration* two = m.GetDeclaration(m.GetDeclarationID(L"two"));
    ASSERT_NE(two, nullptr) << "names ignore case when no exact match";
    // Each stream has its own stride: FLOAT3 and FLOAT2 give 12 + 8 = 20 bytes in stream 0, and
    // the ARGB colour alone gives 4 in stream 1.
    EXPECT_EQ(two->Stride[0], 20);
    EXPECT_EQ(two->Stride[1], 4);
    EXPECT_EQ(m.GetDeclarationID(L"NoPosition"), -1);

    const SRenderSeting* a = m.GetRenderSeting(m.GetRenderSetingID(L"A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->DestBlend, BLEND_ONE);
    EXPECT_TRUE(a->AlphaTest);
    // An AlphaRef of 300 is limited to 255 and the entry survives, whereas an unknown word such as
    // Sideways costs the whole entry.
    EXPECT_EQ(a->AlphaRef, 255);
    EXPECT_EQ(a->Cull, CULL_CCW);
    EXPECT_EQ(a->Filter, 0);
    EXPECT_EQ(a->Lighting, -1);
    // Stage1 and Stage1Alpha fill separate fields, so the colour can pass through as argument 2
    // while alpha is still multiplied.
    EXPECT_EQ(a->ColorOp[1], TOP_SELECTARG2);
    EXPECT_EQ(a->AlphaOp[1], TOP_MODULATE);
    EXPECT_EQ(m.GetRenderSetingID(L"B"), -1) << "a bad value drops the entry";
    EXPECT_EQ(m.GetRenderSetingCount(), 1);
    EXPECT_EQ(m.GetRenderSetingID(L""), -1);
    // A null name gets the same -1 as an unknown one.
    EXPECT_EQ(m.GetRenderSetingID(nullptr), -1);
    // A bad value, a missing name, no position, an unknown element.
    EXPECT_EQ(log.Records().size(), 4u);
    // The second argument of the load call is only a label, and it has to turn up in each warning
    // so that the source of a bad entry can be found.
    for (const wchar_t* message :
         {L"Render setings: bad value Sideways of Blend in B (test)",
          L"Render setings: seting without name in test",
          L"Render setings: declaration NoPosition (test) has no position in stream 0",
          L"Render setings: unknown element Unknown in test"})
        EXPECT_TRUE(log.Has(message, EDebugMark::Warning)) << WideToUtf8(message);

    // A later file replaces an entry of the same name and keeps its id.
    const int id = m.GetRenderSetingID(L"A");
    ASSERT_EQ(
        m.LoadSetingsFromText(R"(<RenderSetings><Seting Name="A" Blend="None"/></RenderSetings>)", L"t2"), 0);
    EXPECT_EQ(m.GetRenderSetingID(L"A"), id);
    // Fetched again through the id, because the second load may have replaced the object that the
    // pointer a refers to.
    EXPECT_FALSE(m.GetRenderSeting(id)->AlphaBlend);
}

// A bad entry only warns and the load still returns 0; here the file as a whole is unusable, so
// each load fails with exactly one error record.
TEST(RenderSetings, BadFilesFail) {
    CRenderSetingsManager m;
    CDebugCapture log;
    EXPECT_LT(m.LoadSetingsFromXml(L"Render\\NoSuchFile.xml", 1), 0);
    EXPECT_LT(m.LoadSetingsFromText("<RenderSetings><Seting", L"broken"), 0);
    EXPECT_LT(m.LoadSetingsFromText("<Other/>", L"other root"), 0);
    EXPECT_EQ(log.Records().size(), 3u);
    EXPECT_TRUE(log.Has(L"Load render setings Render\\NoSuchFile.xml", EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load render setings broken", EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Render setings: no root RenderSetings in other root", EDebugMark::Error));
}

// One handle goes through its states in order (empty, created, locked, unlocked, shared), so each
// step depends on the one before it.
TEST(Textures, LockCreateAndDecode) {
    CTexture t;
    SLockedRect r;
    EXPECT_LT(t.LockRect(0, r, nullptr, LOCK_NOSYSLOCK), 0) << "empty";
    ASSERT_EQ(t.Create(4, 2, FMT_A8R8G8B8), 0);
    EXPECT_EQ(t.GetLevelDesc(0).Format, FMT_A8R8G8B8);
    EXPECT_EQ(t.GetWidth(), 4);
    ASSERT_EQ(t.LockRect(0, r, nullptr, LOCK_NOSYSLOCK), 0);
    // The pitch is in bytes: 4 pixels of 4 bytes make 16.
    EXPECT_EQ(r.Pitch, 16);
    SLockedRect again;
    EXPECT_LT(t.LockRect(0, again, nullptr, 0), 0) << "already locked";
    // A refused lock must leave the pointer null, so that the caller cannot write through a lock
    // it does not hold.
    EXPECT_EQ(again.pBits, nullptr);
    // With 4 pixels in a row, index 5 is row 1, column 1, the pixel read back below.
    static_cast<uint32_t*>(r.pBits)[5] = 0x80112233;
    ASSERT_EQ(t.UnlockRect(0), 0);
    EXPECT_LT(t.UnlockRect(0), 0);
    EXPECT_EQ(t.GetPixel(1, 1), 0x80112233u);
    // The right edge 5 lies past the width of 4: such a rectangle is refused, not clipped.
    SRect outside{2, 0, 5, 1};
    EXPECT_LT(t.LockRect(0, r, &outside, 0), 0);
    // Right and bottom are exclusive, so bottom 2 is valid at height 2. The returned pointer
    // starts at the rectangle's own corner, pixel (1, 1), not at the start of the image.
    SRect part{1, 1, 3, 2};
    ASSERT_EQ(t.LockRect(0, r, &part, 0), 0);
    EXPECT_EQ(*static_cast<uint32_t*>(r.pBits), 0x80112233u);
    t.UnlockRect(0);
    // Copies share the image; releasing one handle keeps the other.
    CTexture copy = t;
    t.Release(1);
    EXPECT_TRUE(t.Empty());
    EXPECT_EQ(copy.GetPixel(1, 1), 0x80112233u);

    // PNG round trip; damaged bytes are refused.
    std::vector<uint32_t> px = {0xFF102030, 0x00FFFFFF, 0x80FF0000, 0xFF00FF00};
    // The transparent white and half-transparent red pixels would change if colour were multiplied
    // by alpha or dropped at alpha 0.
    std::vector<uint8_t> png = EncodePng(2, 2, px);
    int w = 0, h = 0;
    std::vector<uint32_t> back;
    ASSERT_TRUE(DecodeImage(png, w, h, back));
    EXPECT_EQ(back, px);
    // A PNG signature and header chunk take 8 + 25 = 33 bytes, so 30 bytes end inside the header.
    std::vector<uint8_t> cut(png.begin(), png.begin() + 30);
    EXPECT_FALSE(DecodeImage(cut, w, h, back));
    EXPECT_FALSE(DecodeImage({}, w, h, back));
    // The vector still held four pixels from the good decode, so a failed one has to clear it.
    EXPECT_TRUE(back.empty());
}

TEST(Textures, NamedTexturesLoadLaterAndReportMissingFiles) {
    // The file system is one shared instance, so files added here are removed again before they
    // can reach other tests.
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Render\\later.png", EncodePng(1, 1, {0xFF00FF00}));
    CTexture t;
    // With false the call only remembers the name, and Load reads the file later. The name differs
    // from the registered one in case and slash and must still find it.
    ASSERT_EQ(t.LoadFromFile(L"render/LATER.png", false), 0);
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_EQ(t.Load(), 1);
    EXPECT_EQ(t.GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(t.UnLoad(), 1);
    EXPECT_FALSE(t.IsLoaded());
    // Unloading keeps the name, so the image can be read a second time; the memory file may
    // therefore go only after this line.
    EXPECT_EQ(t.Load(), 1);
    fs.RemoveMemoryFile(L"Render\\later.png");
    CDebugCapture log;
    CTexture missing;
    EXPECT_LT(missing.LoadFromFile(L"Render\\none.tga", true), 0);
    EXPECT_TRUE(missing.Empty());
    // TGA has no signature at its start, so text is not ruled out at once. These 19 bytes are one
    // more than its 18-byte header, and the report is of data cut short, not of a missing file.
    fs.AddMemoryFile(L"Render\\junk.tga", std::string("not an image at all"));
    EXPECT_LT(missing.LoadFromFile(L"Render\\junk.tga", true), 0);
    fs.RemoveMemoryFile(L"Render\\junk.tga");
    EXPECT_EQ(log.Records().size(), 2u);
    EXPECT_TRUE(log.Has(L"Texture not found: Render\\none.tga", EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Texture damaged (cut short): Render\\junk.tga", EDebugMark::Error));
}

TEST(VertexBuffers, LockRangesAndRelease) {
    CVertexBuffer b;
    void* p = nullptr;
    EXPECT_LT(b.Lock(0, 0, &p), 0);
    EXPECT_LT(b.Unlock(), 0);
    // A size of zero is refused instead of giving an empty buffer.
    EXPECT_LT(b.Create(0, 24, 0, 0x142, 1), 0);
    ASSERT_EQ(b.Create(240, 24, 0, 0x142, 1), 0);
    EXPECT_EQ(b.GetVertexCount(), 10u);
    struct SCase {
        // A range may touch the end of the 240 bytes but not pass it: 240 + 0 is accepted, 200 +
        // 48 = 248 is not, and offset 241 fails even with size 0.
        unsigned offset, size;
        bool ok;
    } cases[] = {{0, 0, true}, {24, 48, true}, {240, 0, true}, {200, 48, false}, {241, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(b.Lock(c.offset, c.size, &p) >= 0, c.ok) << c.offset << "+" << c.size;
        if (c.ok) {
            // The lock hands out the buffer's own memory, not a copy. This is compared before the
            // second lock, which is given the same p.
            EXPECT_EQ(static_cast<uint8_t*>(p), b.GetData() + c.offset);
            EXPECT_LT(b.Lock(0, 0, &p), 0) << "no second lock";
            EXPECT_EQ(b.Unlock(0), 0);
        }
    }
    CVertexBuffer shared = b;
    b.Release(0);
    EXPECT_FALSE(b.IsCreated());
    EXPECT_TRUE(shared.IsCreated());
}

} // namespace

#include "KVRCore/RenderSystem.h"

namespace {

TEST(RenderManagers, SaveFolderAndLiveCounts) {
    CRenderSystem render;
    render.SetSaveDirectory(L"/tmp/user");
    EXPECT_EQ(render.GetVertexBufferManager()->GetSaveDirectory(), L"/tmp/user");
    EXPECT_EQ(render.GetTextureManager()->GetSaveDirectory(), L"/tmp/user");
    // The counters are static and may include objects from elsewhere, so the test compares with
    // these starting values, not with zero.
    const long long buffers = CVertexBufferManager::GetLiveCount(),
                    textures = CTextureManager::GetLiveCount();
    {
        CVertexBuffer b;
        // Creating resources works although Init was never called on this renderer.
        ASSERT_GE(render.CreateVertexBuffer(48, 24, 0, 0x142, 1, b), 0);
        CTexture t;
        ASSERT_GE(render.CreateTexture(t, 8, 8, 1, 0, FMT_A8R8G8B8, 1), 0);
        EXPECT_EQ(CVertexBufferManager::GetLiveCount(), buffers + 1);
        EXPECT_EQ(CTextureManager::GetLiveCount(), textures + 1);
        // Without a device nothing draws, and says so.
        EXPECT_LT(render.TestCooperativeLevel(), 0);
        EXPECT_LT(render.Clear(), 0);
        // The address of b is just a non-null pointer: the call has to fail before reading
        // vertices, which would be 4 x 24 = 96 bytes.
        EXPECT_LT(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, &b, 24), 0);
    }
    // Both handles went out of scope with the block, and that alone must lower the counts.
    EXPECT_EQ(CVertexBufferManager::GetLiveCount(), buffers);
    EXPECT_EQ(CTextureManager::GetLiveCount(), textures);
}

} // namespace

#include "KVRCore/WindowSystem.h"

namespace {

// The inner block ends the window's life while the renderer is still initialised, the reverse of
// the usual order of releasing the renderer first.
TEST(RenderDevice, WindowDestroyedFirstLeavesReleaseSafe) {
    CRenderSystem render;
    {
        CWindowSystem window;
        ASSERT_GE(window.Init(L"order", L"KVR Class name", 101, 64, 48, 0, nullptr), 0);
        SDevInitParams p;
        p.FullScreen = 0;
        ASSERT_GE(render.Init(window.GetHWND(), p), 0);
        EXPECT_TRUE(render.IsInit());
    }
    render.Release();
    EXPECT_FALSE(render.IsInit());
    EXPECT_LT(render.ReleaseAndSave(), 0);
}

} // namespace
