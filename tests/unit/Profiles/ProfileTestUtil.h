#pragma once
// Helpers for the profile tests: records written to and read from memory, and an independent builder of
// the expected little-endian bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Runs write(FILE*) into memory; ok receives its result.
template <class Fn> Bytes WriteToBytes(Fn write, bool* ok = nullptr) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    bool r = write(f);
    std::fclose(f);
    Bytes out(data, data + size);
    std::free(data);
    if (ok) *ok = r;
    return out;
}

// Runs read(FILE*) over the bytes; consumed receives the file position afterwards.
template <class Fn> bool ReadFromBytes(const Bytes& bytes, Fn read, long* consumed = nullptr) {
    Bytes copy = bytes;
    copy.push_back(0); // fmemopen needs a buffer even for no bytes
    std::FILE* f = fmemopen(copy.data(), bytes.size(), "rb");
    bool r = read(f);
    if (consumed) *consumed = std::ftell(f);
    std::fclose(f);
    return r;
}

// A file that accepts only `capacity` bytes: later writes come up short.
template <class Fn> bool WriteWithCapacity(size_t capacity, Fn write) {
    std::vector<char> buf(capacity + 1);
    std::FILE* f = fmemopen(buf.data(), capacity, "wb");
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool r = write(f);
    std::fclose(f);
    return r;
}

struct ByteBuilder {
    Bytes b;
    ByteBuilder& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& U32(uint32_t v) { return I32(static_cast<int32_t>(v)); }
    ByteBuilder& F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    // UTF-16 units (ASCII and BMP text only) zero-filled to the width.
    ByteBuilder& Text(const std::u16string& s, size_t units) {
        for (size_t i = 0; i < units; ++i) {
            char16_t c = i < s.size() ? s[i] : 0;
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
        }
        return *this;
    }
    ByteBuilder& Zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

inline std::wstring Repeat(wchar_t c, size_t n) {
    return std::wstring(n, c);
}
