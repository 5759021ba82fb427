#pragma once
// The OpenGL 2.1 back end of the render system: makes the context and the emulation program on a window,
// uploads textures (only their changed rectangle) and vertex buffers (only their changed range) and draws an
// SDrawCall. It remembers what the device holds so that unchanged state is not sent again; after other code
// drew on the same context, ForgetDeviceState makes it send everything once more. In debug and sanitizer
// builds every draw is followed by a GL error check (one log line per distinct error and call).
#include <cstdint>
#include <set>
#include <utility>

#include "KVRCore/RenderBackEnd.h"
#include "KVRCore/RenderShaders.h"

namespace kvrcore {

class CGLExecutor final : public CRenderBackEnd {
public:
    CGLExecutor() = default;
    ~CGLExecutor() override;
    CGLExecutor(const CGLExecutor&) = delete;
    CGLExecutor& operator=(const CGLExecutor&) = delete;

    bool Create(KVRHWND window, int& width, int& height) override;
    void Destroy() override;
    bool Ready() const override { return m_context != nullptr && m_whiteTexture != 0; }
    void DrawableSize(int& width, int& height) override;
    void Clear(uint32_t argb) override;
    void Present() override;
    bool Draw(const SDrawCall& call) override;
    bool ReadPixels(int x, int y, int width, int height, uint32_t* argb) override;
    void ForgetDeviceState() override;

private:
    enum EUniform : int {
        U_MVP,
        U_WORLDVIEW,
        U_TEXMAT0,
        U_TEXMAT1,
        U_TEXFLAGS0,
        U_TEXFLAGS1,
        U_TEXSRC0,
        U_TEXSRC1,
        U_HASCOLOR,
        U_HASTEX1,
        U_MATCOLOR,
        U_TEX0,
        U_TEX1,
        U_COLOROP0,
        U_ALPHAOP0,
        U_COLOROP1,
        U_ALPHAOP1,
        U_ALPHATEST,
        U_ALPHAREF,
        U_COUNT
    };
    bool UploadTexture(STextureData* t);
    bool UploadBuffer(SVertexBufferData* b);
    void BindStage(int stage, const SDrawStage& s);
    // The program variant of a draw, made at its first use; false (logged) when it does not build.
    bool UseProgram(unsigned variant);
    void SetInt(EUniform u, int v);
    void SetFloats(EUniform u, const float* v, int n);
    void SetFlag(unsigned cap, int on, int& cached);
    void BindArrayBuffer(unsigned id);
    bool SetupAttributes(const SDrawCall& call);
    void CheckErrors(const SDrawCall& call);

    KVRHWND m_window = nullptr;
    void* m_context = nullptr;
    unsigned m_whiteTexture = 0;
    // A program variant, its uniform locations and the uniform values it holds.
    struct SProgram {
        unsigned id = 0;
        bool failed = false;
        int loc[U_COUNT] = {};
        bool intKnown[U_COUNT] = {};
        int ints[U_COUNT] = {};
        bool floatKnown[U_COUNT] = {};
        float floats[U_COUNT][16] = {};
    };
    SProgram m_programs[SHADER_VARIANTS];
    SProgram* m_current = nullptr;

    // What the device holds (-1 / ~0u: not known).
    struct SCache {
        int program = -1; // variant in use
        int blend = -1, depthTest = -1, depthMask = -1, cullFace = -1;
        uint32_t srcBlend = ~0u, destBlend = ~0u;
        int cullMode = -1;
        int viewport[4] = {-1, -1, -1, -1};
        unsigned texture[2] = {~0u, ~0u};
        int activeUnit = -1;
        int attribMask = -1; // enabled vertex attributes (bit per EShaderAttribute)
        unsigned arrayBuffer = ~0u;
    } m_cache;
    std::set<std::pair<unsigned, int>> m_loggedErrors; // (GL error, draw source) logged once
};

} // namespace kvrcore
