// Texture holders sharing one file image, cut image files, locked vertex buffers and texture rectangles, the
// model-file cache and the lifetime of TrueType faces.
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderDevice.h"
#include "RenderFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace kvrcore;
using namespace kvrtest;

namespace {

// Checks who owns shared data and when it goes: texture holders share one image per file until one
// writes, model files are read once and then served from a cache, and TrueType faces keep their
// library running after the render system has gone. Between these, damaged image files must be
// refused with one log record, and locked buffers and rectangles must reach the device complete.
// Several tests compare counters of the whole process before and after, so they depend on nothing
// else loading in between.
TEST(TextureHolders, EachHolderLoadsUnloadsAndWritesForItself) {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Render\\shared.png", EncodePng(2, 1, {0xFFFF0000, 0xFF00FF00}));
    const size_t images = SharedTextureImageCount();
    CRenderSystem render; // loads need no device
    CTexture panel, scene;
    ASSERT_GE(render.LoadTexture(L"Render\\shared.png", panel), 0);
    ASSERT_GE(render.LoadTexture(L"render/SHARED.png", scene), 0);
    EXPECT_TRUE(panel.SameImage(scene)) << "one image for one file";
    EXPECT_EQ(SharedTextureImageCount(), images + 1);

    // The scene lets go; the panel keeps drawing its pixels.
    EXPECT_EQ(scene.UnLoad(), 1);
    EXPECT_FALSE(scene.IsLoaded());
    EXPECT_TRUE(panel.IsLoaded());
    EXPECT_EQ(panel.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(scene.Load(), 1);
    EXPECT_TRUE(panel.SameImage(scene));

    // Reading shares; the first write copies, so the other holder keeps the file's pixels.
    SLockedRect r;
    ASSERT_EQ(scene.LockRect(0, r, nullptr, LOCK_READONLY), 0);
    EXPECT_EQ(static_cast<uint32_t*>(r.pBits)[1], 0xFF00FF00u);
    ASSERT_EQ(scene.UnlockRect(0), 0);
    EXPECT_TRUE(panel.SameImage(scene));
    ASSERT_EQ(scene.LockRect(0, r, nullptr, 0), 0);
    static_cast<uint32_t*>(r.pBits)[0] = 0xFF0000FF;
    ASSERT_EQ(scene.UnlockRect(0), 0);
    EXPECT_FALSE(panel.SameImage(scene));
    EXPECT_EQ(scene.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(panel.GetPixel(0, 0), 0xFFFF0000u);
    CTexture later;
    ASSERT_GE(render.LoadTexture(L"Render\\shared.png", later), 0);
    EXPECT_TRUE(later.SameImage(panel)) << "a later load shares the file's pixels, not the written copy";
    EXPECT_EQ(later.GetPixel(0, 0), 0xFFFF0000u);

    // The file image goes with its last holder.
    panel.Release();
    later.UnLoad();
    EXPECT_EQ(SharedTextureImageCount(), images);
    fs.RemoveMemoryFile(L"Render\\shared.png");
}

// ---- cut image files --------------------------------------------------------------------------------------

void Append(void* ctx, void* data, int size) {
    // The encoder may hand over its output in several pieces, so each call adds to the vector
    // passed as the context.
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Encodes an 8 x 8 picture with four channels. The rle flag matters only for "tga", and a name
// other than "tga" or "jpg" gives a PNG.
std::vector<uint8_t> Image(const char* format, bool rle = false) {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    // The cast wraps at 256, and as 37 is odd the 256 bytes take each value once. Such a picture
    // has no runs to shorten, which helps keep the encoded files longer than the cut sizes in the
    // table.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> out;
    if (std::strcmp(format, "tga") == 0) {
        // This switch is a global of the image writer, so it is set on each call; otherwise a
        // compressed case would carry over to the next plain one.
        stbi_write_tga_with_rle = rle ? 1 : 0;
        stbi_write_tga_to_func(Append, &out, 8, 8, 4, rgba.data());
    } else if (std::strcmp(format, "jpg") == 0) {
        stbi_write_jpg_to_func(Append, &out, 8, 8, 4, rgba.data(), 90);
    } else {
        // The last argument is the length of one row in bytes, 8 x 4.
        stbi_write_png_to_func(Append, &out, 8, 8, 4, rgba.data(), 32);
    }
    return out;
}

// Each case stores a whole or shortened file in memory and loads it. The cuts fall at different
// depths: 18 bytes are just the TGA header, and 33 bytes are the PNG signature with its header
// chunk, so the size is known but no pixel data follows.
TEST(TextureFiles, CutFilesAreRefusedAndLogged) {
    struct SCase {
        const char* format;
        bool rle;
        size_t keep; // bytes kept; 0: the whole file
        bool loads;
    } cases[] = {
        {"tga", false, 0, true},    {"tga", false, 18, false}, {"tga", false, 100, false},
        {"tga", false, 273, false}, // one byte short of 18 + 8 x 8 x 4
        {"tga", true, 0, true},     {"tga", true, 30, false},  {"png", false, 0, true},
        {"png", false, 33, false},  {"png", false, 60, false}, {"jpg", false, 0, true},
        {"jpg", false, 200, false},
    };
    auto& fs = kvrfile::CFileSystem::Instance();
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = Image(c.format, c.rle);
        const size_t whole = bytes.size();
        if (c.keep) {
            // Without this check a keep size beyond the file's end would lengthen it with zeros
            // instead of cutting it.
            ASSERT_LT(c.keep, whole) << c.format;
            bytes.resize(c.keep);
        } else if (std::strcmp(c.format, "jpg") == 0) {
            bytes.resize(whole - 2); // without its end marker
            EXPECT_FALSE(ImageBytesComplete(bytes)) << "jpg without its end";
            // Encoded again because the check above shortened the bytes, and this case loads the
            // whole file.
            bytes = Image(c.format);
        }
        // Takes exactly three characters, so each format name in the table must have that length.
        const std::wstring name = L"Render\\cut." + std::wstring(c.format, c.format + 3);
        fs.AddMemoryFile(name, bytes);
        // A new capture for each case, so the record counts below do not add up over the loop.
        CDebugCapture log;
        CTexture t;
        const std::string what = std::string(c.format) + (c.rle ? " rle" : "") + " keeping " +
                                 std::to_string(c.keep) + " of " + std::to_string(whole);
        EXPECT_EQ(t.LoadFromFile(name, true) == 0, c.loads) << what;
        if (c.loads) {
            EXPECT_EQ(t.GetWidth(), 8) << what;
            EXPECT_TRUE(log.Records().empty()) << what;
        } else {
            ASSERT_EQ(log.Records().size(), 1u) << what;
            EXPECT_TRUE(log.Has(L"Texture damaged (cut short): " + name)) << what;
        }
        fs.RemoveMemoryFile(name);
    }
}

// ---- locks while drawing ----------------------------------------------------------------------------------

class Locks : public RenderFixture {};

TEST_F(Locks, VertexBufferIsNotDrawnWhileLockedAndKeepsEveryWriteOfTheLock) {
    CVertexBuffer b;
    ASSERT_GE(render.CreateVertexBuffer(4 * sizeof(SVertexDT), sizeof(SVertexDT), 0, 0x142, 1, b), 0);
    ASSERT_GE(render.BindDeclaration(render.GetDeclarationID(L"XYZDiffuseTex1")), 0);
    ASSERT_GE(render.BindRenderSeting(render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_LOGO")), 0);
    ASSERT_GE(render.SetVertexBuffer(0, b, 0), 0);
    void* p = nullptr;
    ASSERT_EQ(b.Lock(0, 0, &p), 0);
    // Red goes in first. If the refused draw below sent this state to the device and took the
    // buffer as done, the green written later under the same lock would be lost.
    DesignQuad(static_cast<SVertexDT*>(p), 0, 0, 1024, 768, 0xFFFF0000);
    CDebugCapture log;
    EXPECT_LT(render.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), 0) << "a locked buffer is refused";
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(
        log.Has(L"DrawPrimitive: a locked vertex buffer is not drawn (unlock it first).", EDebugMark::Error));
    // The refusal leaves the frame untouched: neither red nor anything else was drawn.
    EXPECT_TRUE(NearColor(AtDesign(512, 384), 0xFF000000));
    // The pointer from Lock stays valid through the refused draw, until Unlock.
    DesignQuad(static_cast<SVertexDT*>(p), 0, 0, 1024, 768, 0xFF00FF00);
    ASSERT_EQ(b.Unlock(), 0);
    ASSERT_GE(render.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), 0);
    EXPECT_TRUE(NearColor(AtDesign(512, 384), 0xFF00FF00));
}

TEST_F(Locks, LockedRectangleReachesTheDevice) {
    // Stretched over the design area, each texel covers 256 x 192 units, which gives the sample
    // points at the end of the test.
    CTexture t = Solid(4, 4, 0xFFFF0000);
    render.SetRender2D(1); // point sampling: texel by texel
    render.BindTexture(0, t);
    ASSERT_GE(DrawQuad(L"MT_PARTICLE", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    // The right half changes after the first upload; the left half stays as it was.
    SLockedRect r;
    // Left, top, right and bottom, with the last two excluded: columns 2 and 3 of rows 1 and 2.
    const SRect right{2, 1, 4, 3};
    ASSERT_EQ(t.LockRect(0, r, &right, 0), 0);
    // The bits start at the rectangle's first texel, so x and y count from its corner. Pitch is in
    // bytes, so the row step is added before the cast to pixels.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] = 0xFF0000FF;
    ASSERT_EQ(t.UnlockRect(0), 0);
    ASSERT_GE(DrawQuad(L"MT_PARTICLE", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    // x 900 is column 3 and y 384 is row 2, inside the rectangle. The next point is column 3 of
    // row 0, and the last one is column 0.
    EXPECT_TRUE(NearColor(AtDesign(900, 384), 0xFF0000FF));
    EXPECT_TRUE(NearColor(AtDesign(900, 96), 0xFFFF0000)) << "row 0 was outside the rectangle";
    EXPECT_TRUE(NearColor(AtDesign(128, 384), 0xFFFF0000));
}

// ---- model files are read once ----------------------------------------------------------------------------

std::vector<uint8_t> ModelsFile(int count, uint32_t color) {
    // Builds a file of models named S_Object_0 upwards, each a single quad, so the count alone
    // tells two versions of the file apart.
    SModelFileData f;
    for (int i = 0; i < count; ++i) {
        SModelData m;
        m.name = L"S_Object_" + std::to_wstring(i);
        m.parts.push_back(MakeQuadPart(0, 0, 10, 10, 0, color));
        f.models.push_back(m);
    }
    std::vector<uint8_t> bytes;
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failure here the
    // caller still gets the bytes.
    EXPECT_TRUE(WriteModelFile(f, bytes));
    return bytes;
}

TEST(ModelCache, EachFileIsReadOnceWhileTheMountsStand) {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Render\\scene.kvrm", ModelsFile(5, 0xFFFFFFFF));
    // Drops what earlier tests may have cached, so that the first load below really is a read.
    ClearModelFileCache();
    CRenderSystem render;
    const uint64_t reads = fs.GetReadCount();
    const wchar_t* names[] = {L"Render\\scene.kvrm", L"render/SCENE.KVRM", L"Render\\Scene.kvrm"};
    for (int i = 0; i < 5; ++i) {
        CMesh m;
        // The three spellings differ in case and slashes and take turns, so a cache keyed by the
        // raw text would read more than once.
        ASSERT_GE(render.LoadMesh(names[i % 3], m, (L"S_Object_" + std::to_wstring(i)).c_str(), 1), 0);
    }
    EXPECT_EQ(render.GetCountModel(L"Render\\scene.kvrm"), 5);
    Mat4f placement;
    EXPECT_GE(render.GetMatrixTransform(placement, L"Render\\scene.kvrm", L"S_Object_4"), 0);
    EXPECT_EQ(fs.GetReadCount() - reads, 1u) << "one read for every load of one file";
    // A change of what the name resolves to is seen at the next load.
    fs.AddMemoryFile(L"Render\\scene.kvrm", ModelsFile(2, 0xFF00FF00));
    EXPECT_EQ(render.GetCountModel(L"Render\\scene.kvrm"), 2);
    EXPECT_EQ(fs.GetReadCount() - reads, 2u);
    fs.RemoveMemoryFile(L"Render\\scene.kvrm");
    CDebugCapture log;
    // With the file gone the cached models must not answer any more; the result is a count of 0
    // and one error record.
    EXPECT_EQ(render.GetCountModel(L"Render\\scene.kvrm"), 0);
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Has(L"Model file not found: Render\\scene.kvrm", EDebugMark::Error));
}

// ---- TrueType faces and the library -----------------------------------------------------------------------

TEST(TrueTypeFaces, FacesKeepTheLibraryUntilTheLastGoes) {
    // The checks below need a start without living faces, so a font left over from another test
    // would fail here.
    ASSERT_FALSE(TtfLibraryRunning());
    CFont font;
    float before = 0;
    {
        CRenderSystem render;
        ASSERT_GE(render.CreateFontW(font, L"DejaVu Sans", 20, 0, 1, 0, 0), 0);
        before = font.GetTextWidth(L"AB");
        // Released by hand while the font is still alive, so the face can't depend on its render
        // system for clean-up.
        render.Release();
    }
    // The render system is gone; the face still works, also for glyphs it has not made yet.
    EXPECT_TRUE(TtfLibraryRunning());
    EXPECT_GT(font.GetTextWidth(L"Wg"), 0.0f);
    // Adding glyphs after the release must not change the ones measured before it.
    EXPECT_FLOAT_EQ(font.GetTextWidth(L"AB"), before);
    // A second system shares the running library; the old face closes against it.
    CRenderSystem second;
    CFont other;
    ASSERT_GE(second.CreateFontW(other, L"DejaVu Sans", 12, 0, 1, 0, 0), 0);
    font.Release();
    EXPECT_TRUE(TtfLibraryRunning());
    // The order is the point: the system goes first, so the remaining font alone keeps the library
    // running until its own release.
    second.Release();
    other.Release();
    EXPECT_FALSE(TtfLibraryRunning()) << "the library goes with the last face";
}

} // namespace
