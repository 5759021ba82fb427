#pragma once
// A texture: a handle to pixels kept on the CPU (A8R8G8B8, bytes B, G, R, A) and their device copy. Copies
// of a handle are one holder. Each load of a file name is a holder of its own: the holders of one file share
// its pixels until one of them writes (LockRect copies the image first) and each loads and unloads for
// itself. The device copy is made at first use and again after a device rebuild, so every texture is managed
// (survives ReleaseAndSave / ReInit).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

struct STextureData;

class CTexture {
public:
    CTexture() = default;

    // Loads a TGA, JPG or PNG image through the file system into this texture (replacing what it held).
    // loadNow false only registers the name; the pixels come with Load() or at first use. Negative on
    // failure.
    int LoadFromFile(const std::wstring& name, bool loadNow = true);
    // Creates an empty (transparent black) texture of the given size; negative on failure.
    int Create(int width, int height, int format = FMT_A8R8G8B8);
    // Creates a texture from ready pixels (width * height ARGB values).
    int CreateFromPixels(int width, int height, const uint32_t* argb);

    // (Re)loads the pixels of a named texture; 1 when the texture holds pixels afterwards, 0 otherwise.
    int Load();
    // This holder lets go of the pixels of a named texture (freed, CPU and device, with the last holder); it
    // can be loaded again. Created textures keep theirs.
    int UnLoad();
    // Detaches this handle; the image is freed with its last handle (copies held elsewhere keep working).
    // The flag is passed through.
    void Release(int flag = 0);

    bool Empty() const { return !m_data; }
    bool IsLoaded() const;
    int GetWidth() const;
    int GetHeight() const;
    // Size of the image as stored in its file (equal to the texture size).
    int GetRealWidth() const;
    int GetRealHeight() const;
    const std::wstring& GetName() const;

    // Level 0 only. Format 21 (A8R8G8B8) for every texture.
    SSurfaceDesc GetLevelDesc(int level) const;
    // CPU access to level 0, pitch = width * 4; rect null = whole. A write lock of an image other holders
    // share copies it first; only the locked rectangle is uploaded again (none for LOCK_READONLY). Negative
    // on failure (empty, not loaded, already locked, bad level or rectangle).
    int LockRect(int level, SLockedRect& out, const SRect* rect, unsigned flags);
    // Ends the lock; the device copy is refreshed before the next draw.
    int UnlockRect(int level);

    // Pixel access for tests and tools (ARGB); 0 outside.
    uint32_t GetPixel(int x, int y) const;

    // Smoothing (linear filtering) when nothing else decides; on by default.
    void SetSmooth(bool smooth);

    // Internal: shared state used by the render system.
    STextureData* Data() const { return m_data.get(); }
    // Whether both show the same pixels (one holder, or holders sharing one file image).
    bool SameImage(const CTexture& o) const;

private:
    std::shared_ptr<STextureData> m_data;
};

// Whether the bytes hold everything their header promises (TGA pixel data, PNG chunks up to IEND, JPEG
// segments up to EOI); false for a cut file or an unknown format.
bool ImageBytesComplete(const std::vector<uint8_t>& bytes);
// Decodes an image file's bytes (TGA, JPG, PNG) into ARGB pixels; false for damaged, cut or unsupported data.
// Images above 16384 pixels in either direction or 16 M pixels in all are refused.
bool DecodeImage(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint32_t>& argb);
// Writes ARGB pixels (top row first) as a PNG file at a native path; false on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// PNG bytes of ARGB pixels (empty on failure).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& argb);

} // namespace kvrcore
