/*
 * Load pulls the rest of a stream into the caller's buffer, Take hands out pieces of it, and
 * Settle then moves the stream back to the end of what was taken.
 */
#include "Profiles/SaveReader.h"

namespace saveio {

bool CSaveReader::Load(std::FILE* file, std::vector<uint8_t>& storage) {
    m_data = nullptr;
    m_size = m_used = 0;
    m_start = std::ftell(file);
    if (m_start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end < m_start || std::fseek(file, m_start, SEEK_SET) != 0) return false;
        const size_t size = static_cast<size_t>(end - m_start);
        if (storage.size() < size) storage.resize(size);
        m_size = size == 0 ? 0 : std::fread(storage.data(), 1, size, file);
    } else {
        // A stream that cannot seek: read in pieces until its end.
        m_start = -1;
        for (;;) {
            if (storage.size() < m_size + 65536) storage.resize(m_size + 65536);
            const size_t n = std::fread(storage.data() + m_size, 1, storage.size() - m_size, file);
            if (n == 0) break;
            m_size += n;
        }
    }
    // The reader points into storage, so the caller must not resize or refill it until parsing
    // ends.
    m_data = storage.data();
    return !std::ferror(file);
}

void CSaveReader::Settle(std::FILE* file) const {
    // A stream read in pieces has no start offset and stays where reading stopped.
    if (m_start >= 0) std::fseek(file, m_start + static_cast<long>(m_used), SEEK_SET);
}

} // namespace saveio
