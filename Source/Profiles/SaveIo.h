#pragma once
// Binary fields of the saved-game files: little-endian numbers and fixed-width UTF-16LE text fields.
//
// A text field of N units holds up to N - 1 units, a zero and zero fill; a longer text is cut to N units
// without a zero (never between the two halves of a surrogate pair). Reading takes the units before the
// first zero, at most N. Every function reports a short read or write as false.
#include <cstdint>
#include <cstdio>
#include <string>

namespace saveio {

// Largest text field of the saved files, in UTF-16 units.
constexpr size_t kMaxTextUnits = 260;

// Encodes into / decodes from a buffer of 2 * units bytes.
void PutText(uint8_t* out, const std::wstring& text, size_t units);
std::wstring GetText(const uint8_t* in, size_t units);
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
void PutFloat(uint8_t* out, float v);
inline uint32_t GetUInt32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}
inline int32_t GetInt32(const uint8_t* in) {
    return static_cast<int32_t>(GetUInt32(in));
}
float GetFloat(const uint8_t* in);

bool WriteBytes(std::FILE* f, const void* data, size_t size);
bool ReadBytes(std::FILE* f, void* data, size_t size);

bool WriteInt32(std::FILE* f, int32_t v);
bool ReadInt32(std::FILE* f, int32_t& v);
bool WriteFloat(std::FILE* f, float v);
bool ReadFloat(std::FILE* f, float& v);
bool WriteText(std::FILE* f, const std::wstring& text, size_t units);
bool ReadText(std::FILE* f, std::wstring& text, size_t units);

} // namespace saveio
