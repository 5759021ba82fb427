#pragma once
// A vertex buffer: a shared handle to bytes kept on the CPU and their device copy. Every buffer is managed:
// the device copy is rebuilt after a device rebuild. Copies share one buffer.
#include <cstdint>
#include <memory>

namespace kvrcore {

struct SVertexBufferData;

class CVertexBuffer {
public:
    CVertexBuffer() = default;

    // Allocates length bytes (zeroed) with the given stride and format; replaces what the handle held.
    // Negative on failure (zero length or stride, length above 256 MB).
    int Create(unsigned length, unsigned stride, unsigned usage, unsigned fvf, int pool);

    // CPU access to [offset, offset + size) (size 0: to the end). Negative when the buffer holds no device
    // buffer (never created or released), is already locked, or the range is outside.
    int Lock(unsigned offset, unsigned size, void** data, unsigned flags = 0);
    // Ends the lock; the locked range goes to the device before the next draw (a buffer is not drawn while
    // locked). Negative when not locked.
    int Unlock(int reserved = 0);
    // Frees the buffer; afterwards it holds no device buffer (IsCreated false).
    void Release(int flag = 0);

    bool IsCreated() const;
    bool IsLocked() const;
    unsigned GetLength() const;
    unsigned GetStride() const;
    unsigned GetFVF() const;
    unsigned GetVertexCount() const; // length / stride
    // Read-only view of the CPU copy (null when not created).
    const uint8_t* GetData() const;

    SVertexBufferData* Data() const { return m_data.get(); }
    bool SameBuffer(const CVertexBuffer& o) const { return m_data == o.m_data; }

private:
    std::shared_ptr<SVertexBufferData> m_data;
};

} // namespace kvrcore
