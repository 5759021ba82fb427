#pragma once
// The seam between the render system's state model and what executes it: one draw with every state resolved
// (blend, depth, cull, alpha test, the stage operations and textures, the matrices) and where its vertices
// are. The GL executor draws it; the recording back end keeps it in a journal.
#include <cstdint>
#include <vector>

#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/RenderTypes.h"

namespace kvrcore {

struct STextureData;
struct SVertexBufferData;

// The call that made a draw.
enum EDrawSource : int { DRAW_PRIMITIVE = 1, DRAW_PRIMITIVE_UP = 2, DRAW_MESH = 3, DRAW_TEXT = 4 };

struct SDrawStage {
    STextureData* texture = nullptr; // null: no texture (the stage samples white)
    int filter = 0;                  // 1 linear, 0 point
    uint32_t colorOp = TOP_DISABLE, alphaOp = TOP_DISABLE;
    int texSource = 0; // coordinates: 0 set 0, 1 set 1, 2 camera-space position
    bool transform = false;
    Mat4f matrix = Mat4f::Identity(); // texture matrix (used when transform)
};

struct SDrawStream {
    SVertexBufferData* buffer = nullptr; // null: user memory (or an unused stream)
    const uint8_t* memory = nullptr;     // user memory of the first vertex when no buffer
    unsigned offset = 0;                 // bytes into the buffer of vertex 0
    unsigned stride = 0;                 // 0: unused stream
};

struct SDrawCall {
    int source = DRAW_PRIMITIVE;
    int primitive = PT_TRIANGLELIST;
    unsigned firstVertex = 0, vertexCount = 0;
    const SVertexDeclaration* decl = nullptr;
    SDrawStream stream[2];
    bool blend = false;
    uint32_t srcBlend = BLEND_ONE, destBlend = BLEND_ZERO;
    bool depthTest = false, depthWrite = false;
    uint32_t cull = CULL_NONE;
    bool alphaTest = false;
    uint32_t alphaRef = 0;
    Mat4f mvp = Mat4f::Identity();       // position -> clip space (OpenGL depth range)
    Mat4f worldView = Mat4f::Identity(); // position -> camera space (texture coordinates)
    bool hasColor = false, hasTex1 = false;
    SColorValue matColor{1, 1, 1, 1};
    SDrawStage stage[2];
    int viewport[4] = {0, 0, 0, 0}; // x, y from the bottom of the window, width, height
};

class CRenderBackEnd {
public:
    virtual ~CRenderBackEnd() = default;
    // Makes the device on the window and answers the drawable size; false (logged) on failure.
    virtual bool Create(KVRHWND window, int& width, int& height) = 0;
    virtual void Destroy() = 0;
    virtual bool Ready() const = 0;
    // The drawable size now (the window may have changed size).
    virtual void DrawableSize(int& width, int& height) = 0;
    virtual void Clear(uint32_t argb) = 0;
    virtual void Present() = 0;
    // Uploads what the draw needs and draws it; false when nothing was drawn.
    virtual bool Draw(const SDrawCall& call) = 0;
    // The frame, bottom row first, ARGB; false when the back end keeps no pixels.
    virtual bool ReadPixels(int x, int y, int width, int height, uint32_t* argb) = 0;
    // Forgets what the back end believes the device holds (after drawing by other code on the same context).
    virtual void ForgetDeviceState() = 0;
};

} // namespace kvrcore
