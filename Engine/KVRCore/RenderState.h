#pragma once
// The render system's state model: render and texture-stage states, transforms, material and light, the bound
// setting, declaration, textures and streams, and the view geometry (design area in the window). It resolves
// them into one SDrawCall per draw; it calls no device.
#include <cstdint>
#include <array>
#include <set>
#include <tuple>

#include "KVRCore/RenderBackEnd.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"

namespace kvrcore {

struct SRenderState {
    // View geometry.
    int width = 0, height = 0; // drawable
    int designW = DESIGN_WIDTH, designH = DESIGN_HEIGHT;
    bool wide = false;

    // Set through SetView / SetProjection / SetWorld (the product is kept until one changes).
    Mat4f view = Mat4f::Identity(), proj = Mat4f::Identity(), world = Mat4f::Identity();
    Mat4f texMat[2] = {Mat4f::Identity(), Mat4f::Identity()};
    Mat4f text2D = Mat4f::Identity();
    // Render states by number (the Direct3D numbers are below kRenderStates; others are not stored).
    static constexpr int kRenderStates = 256;
    std::array<uint32_t, kRenderStates> rs{};
    uint32_t tss[2][32] = {};
    int zWriteMode = -1;
    SMaterial material;
    SLight light;
    bool lightOn = false;
    int setingId = -1;
    SRenderSeting seting; // effective setting (the bound one or the default)
    int declId = -1;
    CTexture bound[2];
    CVertexBuffer stream[2];
    unsigned streamOffset[2] = {0, 0};
    bool in2D = false;
    bool render2D = false;    // SetRender2D
    bool world2DFlat = false; // SetTransform3DWorld2D(.., 1) until the next world transform

    SRenderState() { Reset(); }
    void SetView(const Mat4f& m) { view = m, m_productValid = false; }
    void SetProjection(const Mat4f& m) { proj = m, m_productValid = false; }
    void SetWorld(const Mat4f& m) { world = m, m_productValid = false; }
    void Reset();
    // Sets the render and stage states a setting names (logging values outside the emulated set once).
    void ApplySeting(const SRenderSeting& s);
    // Stores a render or stage state; a state or value outside the emulated set is logged once.
    void SetRenderState(int state, uint32_t value);
    void SetStageState(int stage, int state, uint32_t value);

    // Fills the states, matrices and textures of a draw (the caller fills the vertices). filterOverride:
    // 1 / 0 forces linear / point filtering (meshes), -1 the setting's or texture's; mvpOverride: a ready
    // clip matrix (text).
    void Resolve(SDrawCall& call, const SVertexDeclaration& decl, const SMaterial& mat, int filterOverride,
                 const Mat4f* mvpOverride) const;
    SColorValue MaterialColor(const SMaterial& m) const;

    // Rectangle of the design area in the window.
    void DesignRect(float& x, float& y, float& w, float& h) const;
    // x, y from the top of the window.
    void Viewport(int& x, int& y, int& w, int& h) const;
    // Design units (x right, y down) -> clip space of the design viewport; window pixels -> clip space of the
    // whole window.
    Mat4f DesignToClip() const;
    Mat4f PixelToClip() const;

private:
    mutable bool m_productValid = false;
    mutable Mat4f m_worldView, m_mvp; // World · View, and · Projection · depth fix
    void NoteUnknown(int kind, int state, uint32_t value, const wchar_t* what) const;
    mutable std::set<std::tuple<int, int, uint32_t>> m_logged; // unknown (kind, state, value) logged once
};

} // namespace kvrcore
