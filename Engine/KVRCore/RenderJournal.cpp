/*
 * Keeps a copy of each draw instead of rendering it. Create turns recording on when the size is
 * positive, and Draw then stores an entry with its own vertex bytes and names, clearing the
 * pointers to the caller's buffers, textures and declaration.
 */
#include "KVRCore/RenderJournal.h"

#include "KVRCore/RenderDevice.h"

namespace kvrcore {

bool CRenderJournal::Create(KVRHWND, int& width, int& height) {
    m_ready = m_width > 0 && m_height > 0;
    width = m_width;
    height = m_height;
    return m_ready;
}

void CRenderJournal::DrawableSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

void CRenderJournal::Clear(uint32_t argb) {
    m_clearColor = argb;
}

bool CRenderJournal::Draw(const SDrawCall& call) {
    if (!m_ready || !call.decl) return false;
    SJournalDraw d;
    d.call = call;
    d.declaration = call.decl->Name;
    for (int s = 0; s < 2; ++s) {
        const SDrawStream& st = call.stream[s];
        if (st.stride) {
            const size_t bytes = static_cast<size_t>(call.vertexCount) * st.stride;
            const uint8_t* from = nullptr;
            if (st.buffer) {
                // Just the drawn range is copied: with offset 0, stride 20, firstVertex 4 and
                // vertexCount 6 that is bytes 80 to 199. A range running past the buffer's end
                // leaves this stream's vertices empty, but the draw is still recorded.
                const size_t begin = st.offset + static_cast<size_t>(call.firstVertex) * st.stride;
                if (begin + bytes <= st.buffer->bytes.size()) from = st.buffer->bytes.data() + begin;
            } else {
                from = st.memory;
            }
            if (from) d.vertices[s].assign(from, from + bytes);
        }
        d.call.stream[s].buffer = nullptr;
        d.call.stream[s].memory = nullptr;
        if (const STextureData* t = call.stage[s].texture) {
            d.texture[s] = {true, t->name, t->width, t->height, t->image.get()};
        }
        d.call.stage[s].texture = nullptr;
    }
    d.call.decl = nullptr;
    m_draws.push_back(std::move(d));
    return true;
}

} // namespace kvrcore
