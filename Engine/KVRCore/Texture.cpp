#include "KVRCore/Texture.h"

#include <cstring>
#include <map>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kvrcore {

namespace {
// Largest image accepted: 16 M pixels (64 MB decoded), e.g. 4096 x 4096.
constexpr long long MAX_PIXELS = 16ll * 1024 * 1024;
} // namespace

bool DecodeImage(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint32_t>& argb) {
    width = height = 0;
    argb.clear();
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return false;
    int w = 0, h = 0, comp = 0;
    const int len = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > MAX_PIXELS) return false;
    unsigned char* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!data) return false;
    argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const unsigned char* p = data + i * 4;
        argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}

static void AppendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return out;
    std::vector<uint8_t> rgba(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t c = argb[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(c >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(c);
        rgba[i * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> png = EncodePng(width, height, argb);
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// ---- CTexture
// -----------------------------------------------------------------------------------------------

static bool ReadImageFile(const std::wstring& name, int& w, int& h, std::vector<uint32_t>& px) {
    std::vector<uint8_t> bytes;
    if (!kvrfile::CFileSystem::Instance().ReadFile(name, bytes)) {
        KVR_LOG_ERROR(L"Texture not found: %s", name.c_str());
        return false;
    }
    if (!DecodeImage(bytes, w, h, px)) {
        KVR_LOG_ERROR(L"Texture damaged or of an unknown format: %s", name.c_str());
        return false;
    }
    return true;
}

int CTexture::LoadFromFile(const std::wstring& name, bool loadNow) {
    auto data = std::make_shared<STextureData>();
    data->name = name;
    data->fromFile = true;
    if (loadNow) {
        if (!ReadImageFile(name, data->width, data->height, data->pixels)) return -1;
    } else if (!kvrfile::CFileSystem::Instance().FileExist(name.c_str())) {
        KVR_LOG_ERROR(L"Texture not found: %s", name.c_str());
        return -1;
    }
    m_data = std::move(data);
    return 0;
}

int CTexture::Create(int width, int height, int format) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MAX_PIXELS ||
        (format != FMT_A8R8G8B8 && format != FMT_X8R8G8B8)) {
        KVR_LOG_ERROR(L"Create texture %dx%d.", width, height);
        return -1;
    }
    auto data = std::make_shared<STextureData>();
    data->width = width;
    data->height = height;
    data->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                        format == FMT_X8R8G8B8 ? 0xFF000000u : 0u);
    m_data = std::move(data);
    return 0;
}

int CTexture::CreateFromPixels(int width, int height, const uint32_t* argb) {
    if (Create(width, height) < 0) return -1;
    if (argb) std::memcpy(m_data->pixels.data(), argb, m_data->pixels.size() * sizeof(uint32_t));
    return 0;
}

bool LoadTexturePixels(STextureData& data) {
    if (!data.pixels.empty()) return true;
    if (!data.fromFile) return false;
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!ReadImageFile(data.name, w, h, px)) return false;
    data.width = w;
    data.height = h;
    data.pixels = std::move(px);
    data.dirty = true;
    return true;
}

int CTexture::Load() {
    if (!m_data) return 0;
    m_data->loadFailed = false; // an explicit load tries the file again
    return LoadTexturePixels(*m_data) ? 1 : 0;
}

int CTexture::UnLoad() {
    if (!m_data || !m_data->fromFile || m_data->locked) return 1;
    m_data->pixels.clear();
    m_data->pixels.shrink_to_fit();
    DeleteDeviceTexture(m_data->glId, m_data->glGeneration);
    m_data->glId = 0;
    m_data->dirty = true;
    return 1;
}

void CTexture::Release(int) {
    m_data.reset();
}

bool CTexture::IsLoaded() const {
    return m_data && !m_data->pixels.empty();
}
int CTexture::GetWidth() const {
    return m_data ? m_data->width : 0;
}
int CTexture::GetHeight() const {
    return m_data ? m_data->height : 0;
}
int CTexture::GetRealWidth() const {
    return GetWidth();
}
int CTexture::GetRealHeight() const {
    return GetHeight();
}

const std::wstring& CTexture::GetName() const {
    static const std::wstring empty;
    return m_data ? m_data->name : empty;
}

SSurfaceDesc CTexture::GetLevelDesc(int level) const {
    SSurfaceDesc d;
    if (!m_data || level != 0) return d;
    d.Format = FMT_A8R8G8B8;
    d.Width = m_data->width;
    d.Height = m_data->height;
    return d;
}

int CTexture::LockRect(int level, SLockedRect& out, const SRect* rect, unsigned) {
    out = SLockedRect{};
    if (!m_data || level != 0 || m_data->locked) return -1;
    if (m_data->pixels.empty() && Load() != 1) return -1;
    int x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > m_data->width || rect->bottom > m_data->height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return -1;
        x = rect->left;
        y = rect->top;
    }
    m_data->locked = true;
    out.Pitch = m_data->width * 4;
    out.pBits = m_data->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_data->width) + x;
    return 0;
}

int CTexture::UnlockRect(int level) {
    if (!m_data || level != 0 || !m_data->locked) return -1;
    m_data->locked = false;
    m_data->dirty = true;
    return 0;
}

uint32_t CTexture::GetPixel(int x, int y) const {
    if (!m_data || x < 0 || y < 0 || x >= m_data->width || y >= m_data->height || m_data->pixels.empty())
        return 0;
    return m_data
        ->pixels[static_cast<size_t>(y) * static_cast<size_t>(m_data->width) + static_cast<size_t>(x)];
}

void CTexture::SetSmooth(bool smooth) {
    if (m_data) m_data->smooth = smooth;
}

} // namespace kvrcore

namespace kvrcore {

int LoadSharedTexture(const std::wstring& name, CTexture& texture, bool loadNow) {
    static std::map<std::wstring, std::weak_ptr<STextureData>> cache;
    std::wstring key;
    for (wchar_t c : name) key += (c == L'/') ? L'\\' : FoldCase(c);
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (auto data = it->second.lock()) {
            texture.Release();
            texture = CTexture();
            // Rebuild a handle to the shared image.
            texture.AttachShared(data);
            if (loadNow && !data->pixels.empty()) return 0;
            if (loadNow && texture.Load() != 1) return -1;
            return 0;
        }
        cache.erase(it);
    }
    CTexture t;
    if (t.LoadFromFile(name, loadNow) < 0) return -1;
    texture = t;
    cache[key] = texture.SharedData();
    return 0;
}

} // namespace kvrcore
