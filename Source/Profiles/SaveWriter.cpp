/*
 * The buffer at least doubles when Append runs out, starting from 4096 bytes, and leaves in one
 * fwrite.
 */
#include "Profiles/SaveWriter.h"

#include <algorithm>

namespace saveio {

void CSaveWriter::Grow(size_t n) {
    m_bytes.resize(std::max({m_bytes.size() * 2, m_size + n, size_t{4096}}));
}

bool CSaveWriter::WriteTo(std::FILE* file) const {
    return m_size == 0 || std::fwrite(m_bytes.data(), 1, m_size, file) == m_size;
}

} // namespace saveio
