/*
 * Keeps vertex bytes in a shared CPU block and tracks which byte range still has to reach the
 * device. Create makes the block, Lock hands out a pointer into it, and Unlock adds the locked
 * range to the pending one. Copies of a handle share the block, so a lock taken through one copy
 * blocks the others until Unlock.
 */
#include "KVRCore/VertexBuffer.h"

#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"

namespace kvrcore {

namespace {
constexpr unsigned MAX_LENGTH = 256u * 1024u * 1024u;
}

int CVertexBuffer::Create(unsigned length, unsigned stride, unsigned usage, unsigned fvf, int pool) {
    m_data.reset();
    if (length == 0 || stride == 0 || length > MAX_LENGTH) return -1;
    auto d = std::make_shared<SVertexBufferData>();
    d->bytes.assign(length, 0);
    d->stride = stride;
    d->usage = usage;
    d->fvf = fvf;
    d->pool = pool;
    // The whole zeroed buffer starts as pending.
    d->dirtyBegin = 0;
    d->dirtyEnd = length;
    m_data = std::move(d);
    return 0;
}

int CVertexBuffer::Lock(unsigned offset, unsigned size, void** data, unsigned) {
    if (data) *data = nullptr;
    if (!m_data || !data || m_data->locked) return -1;
    const unsigned len = static_cast<unsigned>(m_data->bytes.size());
    if (offset > len) return -1;
    if (size == 0) size = len - offset;
    // Compared by subtraction because offset + size could wrap around. With 100 bytes and offset
    // 40, a size of 60 passes and 61 fails.
    if (size > len - offset) return -1;
    m_data->locked = true;
    m_data->lockBegin = offset;
    m_data->lockEnd = offset + size;
    *data = m_data->bytes.data() + offset;
    return 0;
}

int CVertexBuffer::Unlock(int) {
    if (!m_data || !m_data->locked) return -1;
    m_data->locked = false;
    // The range is marked now, with every write of the lock made (merged with what is pending).
    SVertexBufferData& d = *m_data;
    // An empty range means nothing is pending, so the locked range replaces it.
    if (d.dirtyBegin >= d.dirtyEnd) {
        d.dirtyBegin = d.lockBegin;
        d.dirtyEnd = d.lockEnd;
    } else {
        // One range covers both: pending [0, 16) and locked [64, 80) become [0, 80), including the
        // untouched bytes between.
        d.dirtyBegin = std::min(d.dirtyBegin, d.lockBegin);
        d.dirtyEnd = std::max(d.dirtyEnd, d.lockEnd);
    }
    return 0;
}

void CVertexBuffer::Release(int) {
    m_data.reset();
}

bool CVertexBuffer::IsCreated() const {
    return static_cast<bool>(m_data);
}
bool CVertexBuffer::IsLocked() const {
    return m_data && m_data->locked;
}
unsigned CVertexBuffer::GetLength() const {
    return m_data ? static_cast<unsigned>(m_data->bytes.size()) : 0;
}
unsigned CVertexBuffer::GetStride() const {
    return m_data ? m_data->stride : 0;
}
unsigned CVertexBuffer::GetFVF() const {
    return m_data ? m_data->fvf : 0;
}
unsigned CVertexBuffer::GetVertexCount() const {
    return m_data && m_data->stride ? GetLength() / m_data->stride : 0;
}
const uint8_t* CVertexBuffer::GetData() const {
    return m_data ? m_data->bytes.data() : nullptr;
}

} // namespace kvrcore
