#pragma once
// Internal to the render system: the shared state behind resource handles and the device generation that
// tells whether a device object still belongs to the live GL context.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Texture.h"

union SDL_Event;

namespace kvrcore {

// Hands a keyboard, mouse or text event to every acquired input system of its window.
void DispatchInputEvent(const SDL_Event& e);

// Generation of the live GL context (0: none). A device object made under another generation is gone.
unsigned DeviceGeneration();
void SetDeviceGeneration(unsigned generation);
// Deletes GL objects of the live context (no-op without one).
void DeleteDeviceTexture(unsigned id, unsigned generation);
void DeleteDeviceBuffer(unsigned id, unsigned generation);

struct STextureData {
    std::wstring name; // file name (empty for created textures)
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // ARGB, top row first; empty when unloaded
    bool fromFile = false;
    bool locked = false;
    bool smooth = true;
    unsigned glId = 0;
    unsigned glGeneration = 0;
    bool dirty = true;       // pixels changed since the last upload
    int glFilter = -1;       // filter last set on the device texture
    bool loadFailed = false; // a load at first use failed: not retried at every draw
    STextureData();
    ~STextureData();
};

struct SVertexBufferData {
    std::vector<uint8_t> bytes;
    unsigned stride = 0, fvf = 0, usage = 0;
    int pool = 1;
    bool locked = false;
    unsigned dirtyBegin = 0, dirtyEnd = 0; // range to upload
    unsigned glId = 0;
    unsigned glGeneration = 0;
    SVertexBufferData();
    ~SVertexBufferData();
};

// Texture by file name, shared with every other load of the same name (ignoring case) while it lives.
// Negative on failure (logged).
int LoadSharedTexture(const std::wstring& name, CTexture& texture, bool loadNow);
// Reads the pixels of a named texture that holds none; false (logged) when the file is missing or damaged.
bool LoadTexturePixels(STextureData& data);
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

// An SDL2_ttf face and the file bytes it reads from.
struct STtfFace {
    struct _TTF_Font* font = nullptr;
    std::vector<uint8_t> bytes;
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
