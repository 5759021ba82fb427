#pragma once
// The bytes of a saved-game file built in memory, so that a whole file goes out with one write.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace saveio {

class CSaveWriter {
public:
    // Room for n more bytes at the end, to be filled by the caller.
    uint8_t* Append(size_t n) {
        if (m_size + n > m_bytes.size()) Grow(n);
        uint8_t* at = m_bytes.data() + m_size;
        m_size += n;
        return at;
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    // The bytes written to the file with one call; false on a short write.
    bool WriteTo(std::FILE* file) const;

private:
    void Grow(size_t n);

    std::vector<uint8_t> m_bytes;
    size_t m_size = 0;
};

} // namespace saveio
