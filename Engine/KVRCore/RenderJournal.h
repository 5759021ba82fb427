#pragma once
// The recording back end of the render system: no device, every draw kept as an entry of a journal (its
// resolved states, matrices, bindings and the bytes of its vertices), so that drawing code can be tested
// without a GL context. Chosen with CRenderSystem::InitRecording. See docs/formats.md "Draw journal".
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/RenderBackEnd.h"

namespace kvrcore {

// A texture as a draw saw it.
struct SJournalTexture {
    bool bound = false;
    std::wstring name; // file name (empty for created textures)
    int width = 0, height = 0;
    const void* image = nullptr; // identity of the pixels (holders of one file image share it)
};

struct SJournalDraw {
    SDrawCall call; // resolved states and matrices; its pointers are cleared (see the fields below)
    std::wstring declaration;
    SJournalTexture texture[2];
    std::vector<uint8_t> vertices[2]; // per stream: the drawn vertices, vertexCount x stride bytes
};

class CRenderJournal final : public CRenderBackEnd {
public:
    // The drawable size the journal answers (the asked back-buffer size).
    CRenderJournal(int width, int height) : m_width(width), m_height(height) {}

    bool Create(KVRHWND window, int& width, int& height) override;
    void Destroy() override { m_ready = false; }
    bool Ready() const override { return m_ready; }
    void DrawableSize(int& width, int& height) override;
    void Clear(uint32_t argb) override;
    void Present() override { ++m_frames; }
    bool Draw(const SDrawCall& call) override;
    // The journal keeps no pixels.
    bool ReadPixels(int, int, int, int, uint32_t*) override { return false; }
    void ForgetDeviceState() override {}

    const std::vector<SJournalDraw>& Draws() const { return m_draws; }
    void ClearDraws() { m_draws.clear(); }
    int Frames() const { return m_frames; }
    uint32_t LastClearColor() const { return m_clearColor; }

private:
    int m_width, m_height;
    bool m_ready = false;
    int m_frames = 0;
    uint32_t m_clearColor = 0;
    std::vector<SJournalDraw> m_draws;
};

} // namespace kvrcore
