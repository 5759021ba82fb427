#pragma once
// The bytes of a saved-game file read with one call and parsed from memory. A read past the end takes
// nothing and answers null, as a short read of the file would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace saveio {

class CSaveReader {
public:
    CSaveReader() = default;
    // Parses bytes that the caller keeps alive.
    CSaveReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Reads the rest of the file from its position into storage (one read for a seekable file) and parses
    // from there; storage is grown, never shrunk, so a caller that keeps it reads again without allocating.
    // False on a read error.
    bool Load(std::FILE* file, std::vector<uint8_t>& storage);
    // Puts the file's position just after the bytes parsed so far (for a reader made by Load).
    void Settle(std::FILE* file) const;

    // The next n bytes; null, taking nothing, when fewer are left.
    const uint8_t* Take(size_t n) {
        if (n > m_size - m_used) return nullptr;
        const uint8_t* at = m_data + m_used;
        m_used += n;
        return at;
    }
    size_t Used() const { return m_used; }
    size_t Left() const { return m_size - m_used; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_used = 0;
    long m_start = -1;
};

} // namespace saveio
