/*
 * Decodes JPEG, PNG and TGA bytes into 32-bit ARGB pixels, writes PNG, and shares decoded images
 * between texture handles. A CTexture points to a record, and the record to an image. The cache
 * maps a normalised file name to a weak reference, so records of one file can share an image that
 * goes away with its last holder. LoadFromFile, Load and LockRect fetch missing pixels through
 * LoadTexturePixels, while Create makes blank ones. LockRect gives a writer its own copy of an
 * image that is shared at that moment, and UnlockRect marks the written rectangle dirty.
 */
#include "KVRCore/Texture.h"

#include <algorithm>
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

namespace {

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// TGA: the pixel data (raw or run-length packets) that width x height and the pixel depth call for.
bool TgaComplete(const std::vector<uint8_t>& b) {
    if (b.size() < 18) return false;
    const int type = b[2];
    const size_t idLength = b[0];
    const size_t mapLength = b[1] ? size_t(b[5] | (b[6] << 8)) : 0;
    const size_t mapBytes = mapLength * ((size_t(b[7]) + 7) / 8);
    const size_t pixels = size_t(b[12] | (b[13] << 8)) * size_t(b[14] | (b[15] << 8));
    const size_t depth = (size_t(b[16]) + 7) / 8;
    size_t pos = 18 + idLength + mapBytes;
    // Has to come before the subtractions below, which are unsigned and would wrap with pos past
    // the end. A depth of zero would let the size test pass without pixel data.
    if (pos > b.size() || depth == 0) return false;
    if (type == 1 || type == 2 || type == 3) return b.size() - pos >= pixels * depth;
    if (type != 9 && type != 10 && type != 11) return false;
    for (size_t done = 0; done < pixels;) {
        if (pos >= b.size()) return false;
        const uint8_t head = b[pos++];
        // The low seven bits hold the count less one, and the top bit marks a run. With three-byte
        // pixels, 0x83 repeats one pixel four times and takes 3 bytes, while 0x03 brings four
        // separate pixels in 12.
        const size_t count = size_t(head & 0x7F) + 1;
        const size_t need = (head & 0x80) ? depth : count * depth;
        if (b.size() - pos < need) return false;
        pos += need;
        done += count;
    }
    return true;
}

// PNG: every chunk whole, up to IEND.
bool PngComplete(const std::vector<uint8_t>& b) {
    size_t pos = 8;
    // A chunk is a length, a type, the data and a checksum: 12 bytes around the data. An IHDR of
    // 13 bytes moves pos from 8 to 33. The caller has matched the 8-byte signature, so the
    // subtraction can't wrap on entry.
    while (b.size() - pos >= 12) {
        const size_t length = Be32(&b[pos]);
        if (length > b.size() - pos - 12) return false;
        const bool end = std::memcmp(&b[pos + 4], "IEND", 4) == 0;
        pos += 12 + length;
        if (end) return true;
    }
    return false;
}

// JPEG: the marker segments before the first scan whole, and an EOI marker after it (inside entropy-coded
// data a 0xFF byte is followed by 0x00 or a restart marker, so FF D9 is the real end).
bool JpegComplete(const std::vector<uint8_t>& b) {
    size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF) return false;
        const uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0xD9) return true;
        const size_t length = (size_t(b[pos + 2]) << 8) | b[pos + 3];
        // The length counts its own two bytes but not the marker, so a value below 2 is malformed
        // and the step is 2 + length.
        if (length < 2 || length > b.size() - pos - 2) return false;
        pos += 2 + length;
        if (marker == 0xDA) {
            for (; pos + 1 < b.size(); ++pos)
                if (b[pos] == 0xFF && b[pos + 1] == 0xD9) return true;
            return false;
        }
    }
    return false;
}

} // namespace

bool ImageBytesComplete(const std::vector<uint8_t>& bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return PngComplete(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return JpegComplete(bytes);
    // TGA has no signature at its start, so bytes that match neither of the others are judged by
    // their TGA header.
    return TgaComplete(bytes);
}

// On failure width and height are 0 and argb is empty, since the results are filled in after the
// last check.
bool DecodeImage(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint32_t>& argb) {
    width = height = 0;
    argb.clear();
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF || !ImageBytesComplete(bytes)) return false;
    int w = 0, h = 0, comp = 0;
    const int len = static_cast<int>(bytes.size());
    // Reads the size from the header first, so that an image above MAX_PIXELS is refused before
    // its pixels are decoded.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > MAX_PIXELS) return false;
    unsigned char* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!data) return false;
    argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const unsigned char* p = data + i * 4;
        // stb gives the bytes in the order R, G, B, A: 10 20 30 FF becomes 0xFF102030.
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
    // fclose flushes what is still buffered and can fail then. It stands first in the expression
    // so that the file is closed after a failed write too.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// ---- image cache: one image per file while a holder has it ---------------------------------------------

namespace {

// Never destroyed: images held by objects that outlive static destruction still find it.
std::map<std::wstring, std::weak_ptr<STextureImage>>& ImageCache() {
    static auto* cache = new std::map<std::wstring, std::weak_ptr<STextureImage>>;
    return *cache;
}

// Folds case and slashes so that different spellings of a path share one entry: "UI/Logo.TGA" and
// "ui\logo.tga" have the same key.
std::wstring ImageKey(const std::wstring& name) {
    std::wstring key;
    key.reserve(name.size());
    for (wchar_t c : name) key += (c == L'/') ? L'\\' : FoldCase(c);
    return key;
}

bool ReadImageFile(const std::wstring& name, int& w, int& h, std::vector<uint32_t>& px) {
    std::vector<uint8_t> bytes;
    if (!kvrfile::CFileSystem::Instance().ReadFile(name, bytes)) {
        KVR_LOG_ERROR(L"Texture not found: %s", name.c_str());
        return false;
    }
    // DecodeImage repeats this test; it is made here first to give a cut file its own message.
    if (!ImageBytesComplete(bytes)) {
        KVR_LOG_ERROR(L"Texture damaged (cut short): %s", name.c_str());
        return false;
    }
    if (!DecodeImage(bytes, w, h, px)) {
        KVR_LOG_ERROR(L"Texture damaged or of an unknown format: %s", name.c_str());
        return false;
    }
    return true;
}

// The shared image of a file: the one a holder has, else read now (and kept for the next holders).
std::shared_ptr<STextureImage> AcquireImage(const std::wstring& name) {
    const std::wstring key = ImageKey(name);
    auto& cache = ImageCache();
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (auto image = it->second.lock()) return image;
        cache.erase(it);
    }
    auto image = std::make_shared<STextureImage>();
    if (!ReadImageFile(name, image->width, image->height, image->pixels)) return nullptr;
    // The key is set after a successful read. An image whose read failed has none, so its
    // destructor leaves the cache alone and the next request tries the file again.
    image->key = key;
    cache[key] = image;
    return image;
}

} // namespace

STextureImage::~STextureImage() {
    DeleteDeviceTexture(glId, glGeneration);
    if (key.empty()) return;
    auto& cache = ImageCache();
    auto it = cache.find(key);
    // This image's own reference has already expired when the destructor runs. An entry that is
    // still live belongs to another image of the same file and must stay.
    if (it != cache.end() && it->second.expired()) cache.erase(it);
}

void STextureImage::MarkDirty(int x0, int y0, int x1, int y1) {
    // An empty range means nothing is marked yet. Otherwise the result is the box around both: (0,
    // 0, 8, 8) and (16, 4, 20, 12) give (0, 0, 20, 12).
    if (dirtyX1 <= dirtyX0) {
        dirtyX0 = x0, dirtyY0 = y0, dirtyX1 = x1, dirtyY1 = y1;
        return;
    }
    dirtyX0 = std::min(dirtyX0, x0);
    dirtyY0 = std::min(dirtyY0, y0);
    dirtyX1 = std::max(dirtyX1, x1);
    dirtyY1 = std::max(dirtyY1, y1);
}

size_t SharedTextureImageCount() {
    size_t n = 0;
    for (const auto& [key, image] : ImageCache()) n += image.expired() ? 0 : 1;
    return n;
}

bool LoadTexturePixels(STextureData& data) {
    if (data.image) return true;
    if (!data.fromFile) return false;
    auto image = AcquireImage(data.name);
    if (!image) return false;
    // The size is copied into the record, so GetWidth and GetHeight keep answering after UnLoad
    // drops the image.
    data.width = image->width;
    data.height = image->height;
    data.image = std::move(image);
    return true;
}

int LoadSharedTexture(const std::wstring& name, CTexture& texture, bool loadNow) {
    CTexture t;
    if (t.LoadFromFile(name, loadNow) < 0) return -1;
    texture = t;
    return 0;
}

// ---- CTexture ---------------------------------------------------------------------------------------------

int CTexture::LoadFromFile(const std::wstring& name, bool loadNow) {
    auto data = std::make_shared<STextureData>();
    data->name = name;
    data->fromFile = true;
    // A deferred load checks that the file exists and leaves the pixels, and with them the size,
    // to a later Load or LockRect.
    if (loadNow) {
        if (!LoadTexturePixels(*data)) return -1;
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
    data->image = std::make_shared<STextureImage>();
    data->image->width = width;
    data->image->height = height;
    // An X8R8G8B8 image starts as opaque black, an A8R8G8B8 one as fully transparent. The format
    // itself is not stored.
    data->image->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                               format == FMT_X8R8G8B8 ? 0xFF000000u : 0u);
    m_data = std::move(data);
    return 0;
}

int CTexture::CreateFromPixels(int width, int height, const uint32_t* argb) {
    if (Create(width, height) < 0) return -1;
    if (argb)
        std::memcpy(m_data->image->pixels.data(), argb, m_data->image->pixels.size() * sizeof(uint32_t));
    return 0;
}

// Returns 1 when pixels are present and 0 otherwise, unlike LoadFromFile, where 0 is success.
int CTexture::Load() {
    if (!m_data) return 0;
    m_data->loadFailed = false; // an explicit load tries the file again
    return LoadTexturePixels(*m_data) ? 1 : 0;
}

// Leaves a created texture alone, because it has no file to read back, and a locked one, because
// its caller holds a pointer into the pixels.
int CTexture::UnLoad() {
    // Only this holder lets go; the image (and its device copy) goes with its last holder.
    if (!m_data || !m_data->fromFile || m_data->locked) return 1;
    m_data->image.reset();
    return 1;
}

void CTexture::Release(int) {
    m_data.reset();
}

bool CTexture::IsLoaded() const {
    return m_data && m_data->image;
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

// Two empty handles count as the same. Separate records match only through an image that both have
// loaded.
bool CTexture::SameImage(const CTexture& o) const {
    if (m_data == o.m_data) return true;
    return m_data && o.m_data && m_data->image && m_data->image == o.m_data->image;
}

SSurfaceDesc CTexture::GetLevelDesc(int level) const {
    SSurfaceDesc d;
    if (!m_data || level != 0) return d;
    // Pixels are kept as 32-bit ARGB whichever format Create was given, so this is the one format
    // reported.
    d.Format = FMT_A8R8G8B8;
    d.Width = m_data->width;
    d.Height = m_data->height;
    return d;
}

int CTexture::LockRect(int level, SLockedRect& out, const SRect* rect, unsigned flags) {
    out = SLockedRect{};
    if (!m_data || level != 0 || m_data->locked) return -1;
    // Must come before the rectangle is built: loading sets the width and height used there.
    if (!m_data->image && Load() != 1) return -1;
    SRect r{0, 0, m_data->width, m_data->height};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > m_data->width || rect->bottom > m_data->height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return -1;
        r = *rect;
    }
    const bool readOnly = (flags & LOCK_READONLY) != 0;
    // A writer of an image that other holders share gets its own copy first.
    if (!readOnly && m_data->image.use_count() > 1) {
        // The copy gets no key, so the cache entry stays with the image the other holders keep.
        const STextureImage& shared = *m_data->image;
        auto own = std::make_shared<STextureImage>();
        own->width = shared.width;
        own->height = shared.height;
        own->pixels = shared.pixels;
        m_data->image = std::move(own);
    }
    STextureImage& image = *m_data->image;
    // While this is set, LockRect refuses a second lock and UnLoad keeps the image, so neither
    // pulls the pixels from under pBits.
    m_data->locked = true;
    m_data->lockReadOnly = readOnly;
    m_data->lockRect = r;
    // The pitch is that of the whole image even when a part is locked: with 256 columns, rows are
    // 1024 bytes apart, and left 10, top 2 start at pixel 2 * 256 + 10 = 522.
    out.Pitch = image.width * 4;
    out.pBits = image.pixels.data() + static_cast<size_t>(r.top) * static_cast<size_t>(image.width) + r.left;
    return 0;
}

int CTexture::UnlockRect(int level) {
    if (!m_data || level != 0 || !m_data->locked) return -1;
    m_data->locked = false;
    const SRect& r = m_data->lockRect;
    if (!m_data->lockReadOnly && m_data->image) m_data->image->MarkDirty(r.left, r.top, r.right, r.bottom);
    return 0;
}

// Doesn't load: a texture without pixels gives 0, as does a point outside it, and 0 is also the
// value of a transparent black pixel.
uint32_t CTexture::GetPixel(int x, int y) const {
    if (!m_data || !m_data->image || x < 0 || y < 0 || x >= m_data->width || y >= m_data->height) return 0;
    return m_data->image
        ->pixels[static_cast<size_t>(y) * static_cast<size_t>(m_data->width) + static_cast<size_t>(x)];
}

// The flag belongs to the record and not to the image, so two records of one file can differ in
// it.
void CTexture::SetSmooth(bool smooth) {
    if (m_data) m_data->smooth = smooth;
}

} // namespace kvrcore
