#pragma once
// Binary fields of the saved-game files: little-endian numbers and fixed-width UTF-16LE text fields.
//
// A text field of N units holds up to N - 1 units, a zero and zero fill; a longer text is cut to N units
// without a zero (never between the two halves of a surrogate pair). Reading takes the units before the
// first zero, at most N. Files are built in and parsed from memory (CSaveWriter, CSaveReader); every
// read reports running past the end as false.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Profiles/SaveReader.h"
#include "Profiles/SaveWriter.h"

namespace saveio {

// Largest text field of the saved files, in UTF-16 units.
constexpr size_t kMaxTextUnits = 260;

// Encodes into / decodes from a buffer of 2 * units bytes.
void PutText(uint8_t* out, const std::wstring& text, size_t units);
std::wstring GetText(const uint8_t* in, size_t units);
// Decodes into out, reusing its storage.
void GetText(const uint8_t* in, size_t units, std::wstring& out);
// The text as a field of that width would give it back.
std::wstring FitText(const std::wstring& text, size_t units);

inline void PutInt32(uint8_t* out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    out[0] = static_cast<uint8_t>(u);
    out[1] = static_cast<uint8_t>(u >> 8);
    out[2] = static_cast<uint8_t>(u >> 16);
    out[3] = static_cast<uint8_t>(u >> 24);
}
inline void PutUInt32(uint8_t* out, uint32_t v) {
    PutInt32(out, static_cast<int32_t>(v));
}
inline void PutFloat(uint8_t* out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutUInt32(out, bits);
}
inline uint32_t GetUInt32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}
inline int32_t GetInt32(const uint8_t* in) {
    return static_cast<int32_t>(GetUInt32(in));
}
inline float GetFloat(const uint8_t* in) {
    const uint32_t bits = GetUInt32(in);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Writes into memory cannot come up short: true (the record writers chain them with reads' form).
inline bool WriteBytes(CSaveWriter& w, const void* data, size_t size) {
    if (size) std::memcpy(w.Append(size), data, size);
    return true;
}
inline bool ReadBytes(CSaveReader& r, void* data, size_t size) {
    const uint8_t* in = r.Take(size);
    if (!in) return false;
    if (size) std::memcpy(data, in, size);
    return true;
}

inline bool WriteInt32(CSaveWriter& w, int32_t v) {
    PutInt32(w.Append(4), v);
    return true;
}
inline bool ReadInt32(CSaveReader& r, int32_t& v) {
    const uint8_t* in = r.Take(4);
    if (in) v = GetInt32(in);
    return in != nullptr;
}
inline bool WriteFloat(CSaveWriter& w, float v) {
    PutFloat(w.Append(4), v);
    return true;
}
inline bool ReadFloat(CSaveReader& r, float& v) {
    const uint8_t* in = r.Take(4);
    if (in) v = GetFloat(in);
    return in != nullptr;
}
// Widths above kMaxTextUnits are not fields of the files: nothing is written or read.
bool WriteText(CSaveWriter& w, const std::wstring& text, size_t units);
bool ReadText(CSaveReader& r, std::wstring& text, size_t units);

// Reads an int32 count of entries, each a key in a text field of `units` (1 to kMaxTextUnits) and a value
// that readValue(r, slot) parses into the map's own slot. The file's keys come in map order, so each one is
// appended without a search and the order is checked once at the end. Of two entries with the same key the
// first stays. A damaged count ends in a short read, never in a reservation beyond the bytes at hand.
template <class Map, class ReadValue>
bool ReadKeyedEntries(CSaveReader& r, Map& map, size_t units, ReadValue readValue) {
    map.clear();
    int32_t count = 0;
    if (!ReadInt32(r, count) || units == 0 || units > kMaxTextUnits) return false;
    if (count > 0) map.reserve(std::min(static_cast<size_t>(count), r.Left() / (2 * units)));
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        const uint8_t* key = r.Take(2 * units);
        if (!key) {
            ok = false;
            break;
        }
        auto& entry = map.AppendUnsorted(std::wstring());
        GetText(key, units, entry.first);
        ok = readValue(r, entry.second);
    }
    map.Settle();
    return ok;
}

// The buffers of the thread's file writes and reads, kept from one file to the next.
CSaveWriter& ThreadWriter();
std::vector<uint8_t>& ThreadReadBuffer();

// A record's file form (its Write(CSaveWriter&)) written to the file with one call.
template <class T> bool WriteRecord(std::FILE* file, const T& record) {
    CSaveWriter& w = ThreadWriter();
    w.Clear();
    return record.Write(w) && w.WriteTo(file);
}
// A record parsed from the rest of the file, read with one call; the file is left just after the record.
template <class T> bool ReadRecord(std::FILE* file, T& record) {
    CSaveReader r;
    if (!r.Load(file, ThreadReadBuffer())) return false;
    const bool ok = record.Read(r);
    r.Settle(file);
    return ok;
}

} // namespace saveio
