#pragma once
// Internal to the render system: the shared state behind resource handles and the device generation that
// tells whether a device object still belongs to the live GL context.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Texture.h"

namespace kvrcore {

// Generation of the live GL context (0: none). A device object made under another generation is gone.
unsigned DeviceGeneration();
void SetDeviceGeneration(unsigned generation);
// Deletes GL objects of the live context (no-op without one).
void DeleteDeviceTexture(unsigned id, unsigned generation);
void DeleteDeviceBuffer(unsigned id, unsigned generation);

// Pixels of one image and their device copy. The holders of one file share its image (the cache keeps it
// while one of them holds it); a holder that locks a shared image first gets its own copy.
struct STextureImage {
    std::wstring key; // cache key of a shared file image (empty: the image of one holder)
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // ARGB, top row first
    unsigned glId = 0;
    unsigned glGeneration = 0;
    int glFilter = -1; // filter last set on the device texture
    // Changed since the last upload: the whole image (a new device texture) or the rectangle [x0, x1) x [y0,
    // y1).
    bool dirtyAll = true;
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
    void MarkDirty(int x0, int y0, int x1, int y1);
    bool IsDirty() const { return dirtyAll || dirtyX1 > dirtyX0; }
    void ClearDirty() {
        dirtyAll = false;
        dirtyX0 = dirtyY0 = dirtyX1 = dirtyY1 = 0;
    }
    STextureImage() = default;
    STextureImage(const STextureImage&) = delete;
    STextureImage& operator=(const STextureImage&) = delete;
    ~STextureImage();
};

// One holder of a texture (the handles copied from one CTexture share it).
struct STextureData {
    std::wstring name; // file name (empty for created textures)
    int width = 0, height = 0;
    std::shared_ptr<STextureImage> image; // null while not resident (unloaded or not loaded yet)
    bool fromFile = false;
    bool locked = false;
    bool lockReadOnly = false;
    SRect lockRect; // the rectangle of the current lock
    bool smooth = true;
    bool loadFailed = false; // a load at first use failed: not retried at every draw
    STextureData();
    ~STextureData();
};

struct SVertexBufferData {
    std::vector<uint8_t> bytes;
    unsigned stride = 0, fvf = 0, usage = 0;
    int pool = 1;
    bool locked = false;
    unsigned lockBegin = 0, lockEnd = 0;   // range of the current lock
    unsigned dirtyBegin = 0, dirtyEnd = 0; // range to upload
    unsigned glId = 0;
    unsigned glGeneration = 0;
    SVertexBufferData();
    ~SVertexBufferData();
};

// Texture by file name: a holder of its own whose pixels are shared with every other holder of the same name
// (ignoring case). Negative on failure (logged).
int LoadSharedTexture(const std::wstring& name, CTexture& texture, bool loadNow);
// Makes a named holder resident (the shared image of its file, read when no holder has it); false (logged)
// when the file is missing or damaged.
bool LoadTexturePixels(STextureData& data);
// Number of file images held in the shared cache (tests).
size_t SharedTextureImageCount();
// Drops the device copies of a buffer or texture (the CPU copy stays).
void UnloadDeviceBuffer(struct SVertexBufferData* data);

struct SGlyph {
    CTexture texture; // glyph texture (TrueType) or the font's sheet (bitmap)
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float width = 0, height = 0;    // quad size in font pixels
    float offsetX = 0, offsetY = 0; // quad position from the pen (y down from the line top)
    float advance = 0;
    bool valid = false;
};

// The SDL2_ttf library while something needs it: started with the first holder, shut down with the last. A
// render system holds it while it makes fonts and every face holds it, so no face outlives it.
struct STtfLibrary {
    STtfLibrary() = default;
    STtfLibrary(const STtfLibrary&) = delete;
    STtfLibrary& operator=(const STtfLibrary&) = delete;
    ~STtfLibrary();
};
// The running library (started when none runs); null (logged) when it cannot start.
std::shared_ptr<STtfLibrary> AcquireTtfLibrary();
// Whether the library runs (tests).
bool TtfLibraryRunning();

// An SDL2_ttf face and the file bytes it reads from; it holds the library it was opened with.
struct STtfFace {
    std::shared_ptr<STtfLibrary> library; // declared first: goes after the face is closed
    struct _TTF_Font* font = nullptr;
    // The font file, shared by every face made from it; the face reads from it while it is open.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    STtfFace() = default;
    STtfFace(const STtfFace&) = delete;
    STtfFace& operator=(const STtfFace&) = delete;
    ~STtfFace();
};

struct SFontData {
    std::wstring name;
    int height = 0;
    int bold = 0;
    bool dynamic = false;
    std::shared_ptr<STtfFace> face;    // dynamic fonts
    std::map<uint32_t, SGlyph> glyphs; // bitmap fonts: all; dynamic fonts: rasterised so far
    float lineHeight = 0;              // font pixels
    int maxChar = 0;
    int setings[3] = {-1, -1, -1};
    float scaleX = 1, scaleY = 1, intervalX = 0, intervalY = 0, rasterScale = 1;
    CTexture effect; // optional effect texture of a bitmap font
    const SGlyph* Glyph(uint32_t ch);
};

} // namespace kvrcore
