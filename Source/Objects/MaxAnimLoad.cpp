// Reading of keyframe animations: the "MaxAnimation" XML file and its ".anim" cache.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRFileSystem/FileSystem.h"
#include "Objects/MaxAnim.h"
#include "Xml/XmlUtil.h"

using kvrmath::Vec3;
using Vec3f = kvrmath::Vec3<float>;

namespace {

// The cache opens with five 4-byte words (frame count, frame rate, ticks per frame, texture flag,
// duration), and each frame record holds sixteen. LoadAnimCache weighs the file size against these
// two numbers before it allocates frames.
constexpr uint64_t kCacheHeader = 20;
constexpr uint64_t kCacheFrame = 64;

// The numbers of a blank-separated list; missing numbers read as 0.
void ReadNumbers(const char* text, float* out, int count) {
    // Zeroed up front, so an early return below leaves defined values: "1 2" read for three
    // numbers gives 1, 2, 0.
    for (int i = 0; i < count; ++i) out[i] = 0.0f;
    if (!text) return;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (!*p) return;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        // The piece is copied so that ToFloat gets a string that ends with this number.
        out[i] = kvrxml::ToFloat(std::string(start, p).c_str());
    }
}

// The words are matched exactly, letter case included. A missing attribute or an unknown word
// gives RANGE_NONE, for which Spread leaves the outside frames as they are.
int RangeType(const TiXmlElement* e, const char* attribute) {
    const TiXmlAttribute* a = kvrxml::FindAttributeUpper(e, attribute);
    if (!a || !a->Value()) return CMaxAnim::RANGE_NONE;
    const std::string v = a->Value();
    if (v == "constant") return CMaxAnim::RANGE_CONSTANT;
    if (v == "oscillate") return CMaxAnim::RANGE_OSCILLATE;
    if (v == "loop" || v == "cycle") return CMaxAnim::RANGE_LOOP;
    if (v == "linear") return CMaxAnim::RANGE_LINEAR;
    if (v == "relativeRepeat") return CMaxAnim::RANGE_RELATIVE;
    return CMaxAnim::RANGE_NONE;
}

// Spreads one animated value over the frames between the keys, then fills the frames outside them by the
// range types of the first and last key. get(frame) gives the value's place in a frame.
template <class Get, class KeyValue>
void Spread(std::vector<SMaxAnimFrame>& frames, const std::vector<SMaxAnimKey>& keys, Get get, KeyValue value) {
    const int n = static_cast<int>(frames.size());
    if (keys.size() < 2 || n == 0) return;
    // The index is clamped, so a step past either end lands on the edge frame instead of outside
    // the vector. This needs n > 0, which the return above ensures.
    auto A = [&](int i) -> float& { return get(frames[static_cast<size_t>(std::clamp(i, 0, n - 1))]); };
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const int f0 = keys[k].Frame, f1 = keys[k + 1].Frame;
        const float v0 = value(keys[k]), v1 = value(keys[k + 1]);
        // Taking this case apart also keeps f1 - f0 from being a zero divisor below. The next pair
        // starts from the later key's value, so the jump stays.
        if (f1 == f0) {
            A(f0) = v1; // two keys on one frame: the later one
            continue;
        }
        // Both ends are included, so a frame shared by two pairs is written twice with the same
        // value. With 10 on frame 0 and 20 on frame 4, frame 1 has t = 0.25 and gets 7.5 + 5 =
        // 12.5.
        for (int j = f0; j <= f1; ++j) {
            const float t = static_cast<float>(j - f0) / static_cast<float>(f1 - f0);
            A(j) = (1.0f - t) * v0 + t * v1;
        }
    }
    // The fills below copy from the frames between F and L, so the interpolation above must be
    // finished first.
    const int F = keys.front().Frame, L = keys.back().Frame;
    const float vFirst = value(keys.front()), vLast = value(keys.back());
    const float D = vLast - vFirst;
    int before = keys.front().Before, after = keys.back().After;
    if (L <= F) {
        // No stretch to repeat: the ends hold their values.
        if (before != CMaxAnim::RANGE_NONE) before = CMaxAnim::RANGE_CONSTANT;
        if (after != CMaxAnim::RANGE_NONE) after = CMaxAnim::RANGE_CONSTANT;
    }
    switch (before) {
    case CMaxAnim::RANGE_CONSTANT:
        for (int i = 0; i < F; ++i) A(i) = vFirst;
        break;
    case CMaxAnim::RANGE_OSCILLATE: {
        // A mirror image that turns at both end keys: with F = 3 and L = 5, frames 2, 1, 0 copy
        // frames 4, 5, 4.
        int src = F + 1, dir = 1;
        for (int tgt = F - 1; tgt >= 0; --tgt) {
            A(tgt) = A(src);
            if (src >= L)
                dir = -1;
            else if (src <= F)
                dir = 1;
            src += dir;
        }
        break;
    }
    case CMaxAnim::RANGE_LOOP: {
        // The stretch is walked backwards from its last frame: with F = 3 and L = 5, frames 2, 1,
        // 0 copy frames 5, 4, 3.
        int src = L;
        for (int tgt = F - 1; tgt >= 0; --tgt) {
            A(tgt) = A(src);
            if (src <= F) src = L;
            --src;
        }
        break;
    }
    case CMaxAnim::RANGE_LINEAR: {
        // The slope of the first step is carried outwards: 10 on F and 12 on F + 1 give 8 and then
        // 6 before F. The loop must run downwards, as each frame builds on the one just written.
        const float d = A(F + 1) - A(F);
        for (int tgt = F - 1; tgt >= 0; --tgt) A(tgt) = A(tgt + 1) - d;
        break;
    }
    case CMaxAnim::RANGE_RELATIVE: {
        int src = L - 1;
        for (int tgt = F - 1; tgt >= 0; --tgt) {
            A(tgt) = A(src) - D;
            if (src <= F) src = L - 1;
            --src;
        }
        break;
    }
    // RANGE_NONE ends here: the frames before the first key keep what LoadSamples or an earlier
    // controller put there.
    default:
        break;
    }
    switch (after) {
    case CMaxAnim::RANGE_CONSTANT:
        for (int i = std::max(L, 0); i < n; ++i) A(i) = vLast;
        break;
    case CMaxAnim::RANGE_OSCILLATE: {
        // The mirror image after the last key: with F = 3 and L = 5, frames 6, 7, 8 copy frames 4,
        // 3, 4.
        int src = L - 1, dir = -1;
        for (int tgt = L + 1; tgt < n; ++tgt) {
            A(tgt) = A(src);
            if (src <= F)
                dir = 1;
            else if (src >= L)
                dir = -1;
            src += dir;
        }
        break;
    }
    case CMaxAnim::RANGE_LOOP: {
        // With F = 3 and L = 5, frames 6, 7, 8, 9 copy frames 3, 4, 5, 4: once L is reached, src
        // is set to F and then stepped on.
        int src = F;
        for (int tgt = L + 1; tgt < n; ++tgt) {
            A(tgt) = A(src);
            if (src >= L) src = F;
            ++src;
        }
        break;
    }
    case CMaxAnim::RANGE_LINEAR: {
        // The slope of the last step goes on to the end, so this loop must run upwards.
        const float d = A(L) - A(L - 1);
        for (int tgt = L + 1; tgt < n; ++tgt) A(tgt) = A(tgt - 1) + d;
        break;
    }
    case CMaxAnim::RANGE_RELATIVE: {
        int src = F;
        for (int tgt = L + 1; tgt < n; ++tgt) {
            A(tgt) = A(src) + D;
            if (src >= L) src = F;
            ++src;
        }
        break;
    }
    default:
        break;
    }
}

// Little-endian reads of the cache.
bool ReadI32(kvrfile::CFile& f, int32_t& out) {
    // The value is put together byte by byte, so it does not depend on the host's byte order. On a
    // short read out keeps its old value, and the caller has to look at the result.
    uint8_t b[4];
    if (f.Read(b, 4) != 4) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
}
float FloatAt(const uint8_t* p) {
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float f;
    // Copying the bits turns the integer into a float without breaking the aliasing rules; a cast
    // of the pointer would not.
    std::memcpy(&f, &u, 4);
    return f;
}
// The caller must have twelve bytes from p on. The order is kept as stored, without the swap of y
// and z that the XML reading does.
Vec3f VecAt(const uint8_t* p) {
    return {FloatAt(p), FloatAt(p + 4), FloatAt(p + 8)};
}

} // namespace

// The stem ends at the first dot of the file name, so "fx\door.max.xml" with the node "Leaf" gives
// "fx\door.Leaf.anim". The folder is cut off first, so that dots in it do not count.
std::wstring CMaxAnim::CacheName(const std::wstring& fileAnim, const std::wstring& nameAnim) {
    const size_t slash = fileAnim.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : fileAnim.substr(0, slash + 1);
    const std::wstring file = slash == std::wstring::npos ? fileAnim : fileAnim.substr(slash + 1);
    std::wstring stem = file.substr(0, file.find(L'.'));
    if (folder.empty() && stem.empty()) {
        // A name that starts with dots: its first non-empty piece.
        std::vector<std::wstring> pieces;
        SplitString(file, L".", pieces);
        if (!pieces.empty()) stem = pieces.front();
    }
    return folder + stem + L"." + nameAnim + L".anim";
}

// Both loaders start here, and a refused cache ends here, so nothing of an earlier or half-read
// animation remains. The rate and the ticks go back to their defaults because an XML file without
// SceneInfo relies on them.
void CMaxAnim::ClearFrames() {
    m_frames.clear();
    m_frames.shrink_to_fit();
    m_textureOffset = 0;
    m_vertexKeys = 0;
    m_u = m_v = 0;
    m_frameRate = kDefaultFrameRate;
    m_ticksPerFrame = kDefaultTicksPerFrame;
    m_duration = 1.0f;
}

// The cache wins whenever it exists and reads well; its age is not compared with the XML file, so
// an edited XML file counts only once the cache is gone or refused. A refused cache falls through
// to LoadXml.
int CMaxAnim::LoadAnimation(const std::wstring& fileAnim, const std::wstring& nameAnim) {
    const std::wstring cache = CacheName(fileAnim, nameAnim);
    if (kvrfile::CFileSystem::Instance().FileExist(cache.c_str()) && LoadAnimCache(cache)) return 1;
    return LoadXml(fileAnim, nameAnim);
}

// The cache holds finished frames, so no keys are spread here. The model must be set before the
// call if the cache carries vertices, as their count is checked against it.
int CMaxAnim::LoadAnimCache(const std::wstring& cacheFile) {
    ClearFrames();
    kvrfile::CFile f;
    if (!f.OpenFS(cacheFile.c_str())) return 0;
    const uint64_t size = f.GetSize();
    // Each refusal after the file is opened goes through here, because frames may already be
    // partly filled. The 0 makes LoadAnimation turn to the XML file.
    auto fail = [&](const wchar_t* why) {
        KVR_LOG_WARNING(L"Animation cache %s: %s; the XML file is read instead.", cacheFile.c_str(), why);
        ClearFrames();
        return 0;
    };
    int32_t n = 0, rate = 0, ticks = 0, texFlag = 0;
    uint8_t word[4];
    // The reads run in the order of the header's words, so the order of these conditions matters.
    if (!ReadI32(f, n) || !ReadI32(f, rate) || !ReadI32(f, ticks) || !ReadI32(f, texFlag) || f.Read(word, 4) != 4)
        return fail(L"short header");
    const float duration = FloatAt(word);
    // A negative count is refused before the cast could turn it into a huge one. The 4 is the
    // vertex flag after the frames: 10 frames need at least 20 + 640 + 4 = 664 bytes. The check
    // comes before resize, so a damaged count cannot ask for a large allocation.
    if (n < 0 || n > kMaxFrames || kCacheHeader + kCacheFrame * static_cast<uint64_t>(n) + 4 > size)
        return fail(L"frame count does not fit the file");
    if (!std::isfinite(duration)) return fail(L"bad duration");
    // Both numbers stay above zero in either loader, since LoadSamples divides by the rate and
    // ReadKeys by the ticks.
    m_frameRate = rate > 0 ? rate : kDefaultFrameRate;
    m_ticksPerFrame = ticks > 0 ? ticks : kDefaultTicksPerFrame;
    if (rate <= 0 || ticks <= 0)
        KVR_LOG_WARNING(L"Animation cache %s: frame rate %d, ticks per frame %d; the defaults are kept.",
                        cacheFile.c_str(), rate, ticks);
    m_textureOffset = texFlag;
    m_duration = duration;
    m_frames.resize(static_cast<size_t>(n));
    uint8_t rec[kCacheFrame];
    for (SMaxAnimFrame& fr : m_frames) {
        if (f.Read(rec, kCacheFrame) != kCacheFrame) return fail(L"short frame");
        // Four vectors of 12 bytes fill the first 48 bytes of the record, followed by single
        // 4-byte values.
        fr.Position = VecAt(rec);
        fr.Direction = VecAt(rec + 12);
        fr.Up = VecAt(rec + 24);
        fr.Scale = VecAt(rec + 36);
        fr.Alpha = FloatAt(rec + 48);
        // rec + 52: the writer's vertex reference, meaningless here.
        fr.U = FloatAt(rec + 56);
        fr.V = FloatAt(rec + 60);
    }
    int32_t vertexFlag = 0;
    if (!ReadI32(f, vertexFlag)) return fail(L"short vertex flag");
    if (vertexFlag) {
        int32_t v = 0;
        if (!ReadI32(f, v)) return fail(L"short vertex count");
        std::vector<Vec3f> rest;
        // Vertices are matched to the model by index alone, so a cache with another count cannot
        // be used.
        if (!RestPositions(rest) || v != static_cast<int32_t>(rest.size()))
            return fail(L"vertex count does not match the model");
        // Each position takes 12 bytes: 10 frames of 100 vertices need 12000 bytes from the
        // current place on. The product is formed in 64 bits, and checked before any vertex is
        // allocated.
        const uint64_t positions = static_cast<uint64_t>(n) * static_cast<uint64_t>(v);
        if (positions > static_cast<uint64_t>(kMaxVertexPositions) || f.Tell() + positions * 12 > size)
            return fail(L"vertex positions do not fit the file");
        std::vector<uint8_t> bytes(static_cast<size_t>(v) * 12);
        for (SMaxAnimFrame& fr : m_frames) {
            if (v > 0 && f.Read(bytes.data(), bytes.size()) != bytes.size()) return fail(L"short vertices");
            fr.Vertices.resize(static_cast<size_t>(v));
            for (int32_t i = 0; i < v; ++i) fr.Vertices[static_cast<size_t>(i)] = VecAt(&bytes[static_cast<size_t>(i) * 12]);
        }
        // Set only when every frame has its vertices; LoadVertexKeys takes this flag as the sign
        // that they are filled.
        m_vertexKeys = 1;
    }
    return 1;
}

// Returns 0 only when the document cannot be loaded. A missing root or node is logged but returns
// 1 and leaves no frames, so callers must not take 1 as proof of an animation.
int CMaxAnim::LoadXml(const std::wstring& fileAnim, const std::wstring& nameAnim) {
    ClearFrames();
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, fileAnim)) {
        KVR_LOG_ERROR(L"Load max animation %s.", fileAnim.c_str());
        return 0;
    }
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "MaxAnimation");
    if (!root) {
        KVR_LOG_WARNING(L"No MaxAnimation in %s.", fileAnim.c_str());
        return 1;
    }
    // This must come before the controllers: the duration is worked out from the rate, and key
    // times are turned into frames by the ticks.
    if (const TiXmlElement* info = kvrxml::FirstChildElementUpper(root, "SceneInfo")) {
        const int rate = kvrxml::AttrInt(info, "frameRate", kDefaultFrameRate);
        const int ticks = kvrxml::AttrInt(info, "ticksPerFrame", kDefaultTicksPerFrame);
        m_frameRate = rate > 0 ? rate : kDefaultFrameRate;
        m_ticksPerFrame = ticks > 0 ? ticks : kDefaultTicksPerFrame;
        if (rate <= 0 || ticks <= 0)
            KVR_LOG_WARNING(L"Max animation %s: frame rate %d, ticks per frame %d; the defaults are kept.",
                            fileAnim.c_str(), rate, ticks);
    }
    // The first node with exactly this name wins; later ones of the same name are not looked at.
    auto findNode = [&](const std::wstring& name) -> const TiXmlElement* {
        for (const TiXmlElement* node = kvrxml::IterateChildrenElementUpper(root, "Node", nullptr); node;
             node = kvrxml::IterateChildrenElementUpper(root, "Node", node))
            if (kvrxml::AttrW(node, "name") == name) return node;
        return nullptr;
    };
    const TiXmlElement* node = findNode(nameAnim);
    if (!node) {
        KVR_LOG_WARNING(L"No node %s in %s.", nameAnim.c_str(), fileAnim.c_str());
        return 1;
    }
    const std::wstring parent = kvrxml::AttrW(node, "parentNode");
    // The node itself goes first because its samples create the frames. The parent's controllers
    // then write over the same frames, and where both animate one value, the parent's result
    // stays.
    LoadControllers(node, true);
    // Only the direct parent is taken, not its own parent. An empty or one-letter name counts as
    // no parent.
    if (parent.size() >= 2 && parent != L"Scene Root") {
        if (const TiXmlElement* p = findNode(parent)) LoadControllers(p, false);
    }
    return 1;
}

void CMaxAnim::LoadControllers(const TiXmlElement* node, bool withSamples) {
    // LoadSamples replaces all frames, so it must run before the controllers, and it is left out
    // for the parent, whose samples would wipe the node's own.
    if (withSamples) LoadSamples(kvrxml::FirstChildElementUpper(node, "Samples"));
    // Without frames there is nothing to spread over, and ReadKeys needs at least one frame to
    // clamp to.
    if (m_frames.empty()) return;
    for (const TiXmlElement* c = kvrxml::IterateChildrenElementUpper(node, "Controller", nullptr); c;
         c = kvrxml::IterateChildrenElementUpper(node, "Controller", c))
        LoadController(c);
}

void CMaxAnim::LoadSamples(const TiXmlElement* samples) {
    if (!samples) return;
    const int count = kvrxml::AttrInt(samples, "count");
    if (count <= 0) return;
    if (count > kMaxFrames) {
        KVR_LOG_ERROR(L"Max animation: %d samples refused (at most %d).", count, kMaxFrames);
        return;
    }
    // All frames are made at once from count; if fewer S elements follow, the rest stay
    // default-made.
    m_frames.assign(static_cast<size_t>(count), SMaxAnimFrame{});
    // The time runs between samples, not over them: 101 samples at 25 frames a second last 4
    // seconds, and a single sample lasts 0.
    m_duration = static_cast<float>(count - 1) / static_cast<float>(m_frameRate);
    size_t k = 0;
    for (const TiXmlElement* s = kvrxml::IterateChildrenElementUpper(samples, "S", nullptr);
         s && k < m_frames.size(); s = kvrxml::IterateChildrenElementUpper(samples, "S", s)) {
        const TiXmlAttribute* v = kvrxml::FindAttributeUpper(s, "v");
        // An S without v uses up no frame; the next one takes its place.
        if (!v) continue;
        float n[12];
        ReadNumbers(v->Value(), n, 12);
        SMaxAnimFrame& f = m_frames[k++];
        // The y and z of each vector change places: a position written as 1 2 3 becomes (1, 3, 2).
        // ReadKeys does the same, so keys and samples share one set of axes. The first three
        // numbers are not used.
        f.Position = {n[9], n[11], n[10]};
        f.Direction = {n[3], n[5], n[4]};
        f.Up = {n[6], n[8], n[7]};
        f.Scale = {1, 1, 1};
        f.Alpha = 1;
    }
}

// Gathers the keys in an order that Spread and LoadVertexKeys can rely on: frames lie within the
// animation and never go down, though two keys may share one. True means at least one key was
// kept.
bool CMaxAnim::ReadKeys(const TiXmlElement* controller, const char* keyTag, bool vector, const wchar_t* warning,
                        std::vector<SMaxAnimKey>& keys) const {
    keys.clear();
    const TiXmlElement* list = kvrxml::FirstChildElementUpper(controller, "Keys");
    if (!list) return false;
    const int count = kvrxml::AttrInt(list, "count");
    if (count > kMaxKeys) {
        KVR_LOG_ERROR(L"Max animation: %d keys refused (at most %d).", count, kMaxKeys);
        return false;
    }
    const int last = static_cast<int>(m_frames.size()) - 1;
    // The limit is on kept keys, so skipped ones do not use up count. A count of 0 or less gives
    // no keys.
    for (const TiXmlElement* k = kvrxml::IterateChildrenElementUpper(list, keyTag, nullptr);
         k && static_cast<int>(keys.size()) < count; k = kvrxml::IterateChildrenElementUpper(list, keyTag, k)) {
        SMaxAnimKey key;
        const int t = kvrxml::AttrInt(k, "t");
        // Whole division drops the rest: with 160 ticks per frame, 800 gives frame 5 and 799 gives
        // frame 4.
        key.Frame = t / m_ticksPerFrame;
        if (key.Frame < 0 || key.Frame > last) {
            KVR_LOG_WARNING(L"%s", warning);
            // The key is moved, not dropped: in a 10-frame animation a key for frame 50 puts its
            // value on frame 9.
            key.Frame = std::clamp(key.Frame, 0, last);
        }
        const TiXmlAttribute* v = kvrxml::FindAttributeUpper(k, "v");
        if (vector) {
            float n[3];
            ReadNumbers(v ? v->Value() : nullptr, n, 3);
            key.Vector = {n[0], n[2], n[1]};
        } else {
            key.Value = v ? kvrxml::ToFloat(v->Value()) : 0.0f;
        }
        // A key before its predecessor has no stretch to spread over; dropping it keeps the spreading linear.
        if (!keys.empty() && key.Frame < keys.back().Frame) {
            KVR_LOG_WARNING(L"Max animation: key on frame %d after frame %d skipped.", key.Frame, keys.back().Frame);
            continue;
        }
        keys.push_back(key);
    }
    // Done after the loop, when it is settled which keys are first and last.
    if (keys.size() >= 2) {
        keys.front().Before = RangeType(controller, "outOfRangeBefore");
        keys.back().After = RangeType(controller, "outOfRangeAfter");
    }
    return !keys.empty();
}

// The last words of the name choose what is animated, and other names are ignored. Controllers run
// one after another on the same frames, so a later one overwrites the frames it fills.
void CMaxAnim::LoadController(const TiXmlElement* controller) {
    std::vector<std::wstring> words;
    SplitString(kvrxml::AttrW(controller, "name"), L" ", words);
    while (!words.empty() && words.back().empty()) words.pop_back();
    if (words.empty()) return;
    const std::wstring& last = words.back();
    const std::wstring prev = words.size() >= 2 ? words[words.size() - 2] : L"";
    std::vector<SMaxAnimKey> keys;
    auto scalar = [](const SMaxAnimKey& k) { return k.Value; };
    // Here the word before the last decides, and it is tested first: "Vertex Scale" would count as
    // a vertex controller.
    if (prev == L"Vertex") {
        if (ReadKeys(controller, "K", true, L"AnimKeyVertex out of range", keys)) LoadVertexKeys(keys);
    } else if (last == L"Visibility") {
        if (ReadKeys(controller, "Key", false, L"AnimKeyAlpha out of range", keys))
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.Alpha; }, scalar);
    } else if (last == L"Scale") {
        if (ReadKeys(controller, "K", true, L"AnimKeyScale out of range", keys)) {
            // Spread handles one float at a time, so the three axes go through it separately with
            // the same keys and range types.
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.Scale.x; },
                   [](const SMaxAnimKey& k) { return k.Vector.x; });
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.Scale.y; },
                   [](const SMaxAnimKey& k) { return k.Vector.y; });
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.Scale.z; },
                   [](const SMaxAnimKey& k) { return k.Vector.z; });
        }
    } else if (last == L"Offset" && prev == L"U") {
        if (ReadKeys(controller, "Key", false, L"AnimKeyU out of range", keys)) {
            // Set as soon as a key was read, even a single one, which Spread itself ignores.
            m_textureOffset = 1;
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.U; }, scalar);
        }
    } else if (last == L"Offset" && prev == L"V") {
        if (ReadKeys(controller, "Key", false, L"AnimKeyV out of range", keys)) {
            m_textureOffset = 1;
            Spread(m_frames, keys, [](SMaxAnimFrame& f) -> float& { return f.V; }, scalar);
        }
    }
}

// Copies the untouched positions of the model's first sub-mesh. It fails without a model, a
// sub-mesh, vertex data or the expected stride, and rest is then empty.
bool CMaxAnim::RestPositions(std::vector<Vec3f>& rest) const {
    rest.clear();
    if (!m_model) return false;
    kvrcore::CSubMesh sub;
    if (!m_model->GetMesh().GetSubMesh(0, sub)) return false;
    const uint8_t* data = sub.m_VertexBuffer.GetData();
    // Only 24-byte vertices are accepted, of which the first 12 bytes are copied as the position.
    const bool ok = data && sub.m_VertexBuffer.GetStride() == 24;
    if (ok) {
        const unsigned count = sub.m_VertexBuffer.GetVertexCount();
        rest.resize(count);
        for (unsigned i = 0; i < count; ++i) std::memcpy(&rest[i], data + static_cast<size_t>(i) * 24, 12);
    }
    // Released on success and on a wrong stride alike, and only after the copying, since data
    // points into the sub-mesh's buffer.
    sub.Release();
    return ok;
}

void CMaxAnim::LoadVertexKeys(const std::vector<SMaxAnimKey>& keys) {
    // Only the first vertex controller fills the frames with the rest shape; later ones add to it,
    // so each can move its own vertices without undoing the others.
    if (!m_vertexKeys) {
        std::vector<Vec3f> rest;
        if (!RestPositions(rest)) {
            KVR_LOG_WARNING(L"Max animation: vertex keys need the own model's first sub-mesh.");
            return;
        }
        if (static_cast<long long>(rest.size()) * static_cast<long long>(m_frames.size()) > kMaxVertexPositions) {
            KVR_LOG_ERROR(L"Max animation: vertex keys for %d vertices in %d frames refused.",
                          static_cast<int>(rest.size()), static_cast<int>(m_frames.size()));
            return;
        }
        for (SMaxAnimFrame& f : m_frames) f.Vertices = rest;
        m_vertexKeys = 1;
    }
    if (keys.size() < 2) return;
    const Vec3f p0 = keys.front().Vector;
    std::vector<Vec3f> rest;
    if (!RestPositions(rest)) return;
    const int n = static_cast<int>(m_frames.size());
    for (size_t v = 0; v < rest.size(); ++v) {
        // A controller moves the vertices that rest less than one unit from its first key: for a
        // key at the origin, (0.5, 0.5, 0) has a squared length of 0.5 and is taken, (1, 0, 0) is
        // not. The rest shape is compared, so movements by earlier controllers do not change the
        // choice.
        if ((rest[v] - p0).LengthSq() >= 1.0f) continue;
        for (size_t k = 0; k + 1 < keys.size(); ++k) {
            const int f0 = keys[k].Frame, f1 = keys[k + 1].Frame;
            for (int j = f0; j <= f1 && j < n; ++j) {
                std::vector<Vec3f>& verts = m_frames[static_cast<size_t>(j)].Vertices;
                if (v >= verts.size()) continue;
                if (f1 == f0) {
                    verts[v] = keys[k + 1].Vector;
                    continue;
                }
                const float t = static_cast<float>(j - f0) / static_cast<float>(f1 - f0);
                // The vertex takes the key's position itself, not an offset from its rest place.
                // Frames outside the keys keep the values they had, as range types play no part
                // here.
                verts[v] = keys[k].Vector * (1.0f - t) + keys[k + 1].Vector * t;
            }
        }
    }
}
