/*
 * Loads a mesh, takes over its stored placement and draws it in several styles. The Render
 * variants choose a strength, a render setting and a material mode, and DrawMesh does the drawing
 * for them with m_temp as the world matrix. The depth switch, the material and the sub-mesh
 * colours are changed for one draw and put back afterwards. The file name, model name and flags
 * outlive Release, so Load can read the mesh again.
 */
#include "KVRGame/StaticObject3D.h"

#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"

namespace kvrgame {

CStaticObject3D::CStaticObject3D(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}
CStaticObject3D::~CStaticObject3D() {
    m_mesh.Release();
}

kvrcore::CRenderSystem* CStaticObject3D::Render3D() const {
    return m_core ? m_core->GetRender() : nullptr;
}

int CStaticObject3D::LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long flags, int) {
    kvrcore::CRenderSystem* render = Render3D();
    if (!render) {
        KVR_LOG_ERROR(L"Null render system");
        return 0;
    }
    if (!file || !*file) {
        KVR_LOG_ERROR(L"Load model: no file name");
        return 0;
    }
    // Loading into a local mesh keeps the current model, names and placement intact when the load
    // fails.
    kvrcore::CMesh mesh;
    if (render->LoadMesh(file, mesh, modelName, flags, 0) < 0) {
        KVR_LOG_ERROR(L"Load model %s from file %s", modelName ? modelName : L"", file);
        return 0;
    }
    m_mesh.Release();
    m_mesh = mesh;
    m_file = file;
    m_modelName = modelName ? modelName : L"";
    m_flags = flags;
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(m_mesh.GetTransform());
    return 1;
}

// An empty mesh without a file name has nothing to load and counts as success. A mesh that is
// still filled only passes the flags on.
int CStaticObject3D::Load(unsigned long flags) {
    if (m_mesh.Empty()) {
        if (m_file.empty()) return 1;
        // Released earlier: read the model again, keeping the current placement.
        kvrcore::CRenderSystem* render = Render3D();
        if (!render) return 0;
        const wchar_t* name = m_modelName.empty() ? nullptr : m_modelName.c_str();
        // The flags of the last successful LoadModel are added to the caller's, so the mesh is
        // read with at least the options it had then.
        if (render->LoadMesh(m_file.c_str(), m_mesh, name, flags | m_flags, 0) < 0) return 0;
        return 1;
    }
    m_mesh.Load(flags);
    return 1;
}

int CStaticObject3D::UnLoad(unsigned long flags) {
    m_mesh.UnLoad(flags);
    return 1;
}

long CStaticObject3D::Release(int) {
    m_mesh.Release();
    return 0;
}

// Makes the stored transform the placement again. When the mesh is empty the matrix is read from
// the file instead, and if that fails the current placement stays.
void CStaticObject3D::LoadTransformForMesh() {
    if (m_mesh.Empty() && m_file.empty()) return;
    Mat4f m = m_mesh.GetTransform();
    if (m_mesh.Empty()) {
        kvrcore::CRenderSystem* render = Render3D();
        if (!render || render->GetMatrixTransform(m, m_file.c_str(), m_modelName.c_str()) < 0) return;
    }
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(m);
}

// Having nothing to draw (no mesh, hidden, or a combined alpha of 0 or less) is not an error and
// returns 0.
long CStaticObject3D::DrawMesh(float alphaFactor, int seting, const Mat4f* extra, int applyMaterial,
                               int keepSeting) {
    kvrcore::CRenderSystem* render = Render3D();
    if (!render || m_mesh.Empty() || !m_visible) return 0;
    float alpha = GetDrawAlpha() * alphaFactor;
    if (alpha <= 0.0f) return 0;
    if (alpha > 1.0f) alpha = 1.0f;

    int n = m_mesh.GetSubMeshCount();
    // The top byte of a sub-mesh colour is its alpha, so the fade is written there and the
    // originals are kept. Colour 0x80FFFFFF at alpha 0.5 gives 128 * 0.5 + 0.5 = 64.5, cut to 64,
    // thus 0x40FFFFFF. Without the restore after the draw, each frame would fade the mesh further.
    std::vector<uint32_t> colors(n);
    for (int i = 0; i < n; ++i) {
        kvrcore::CSubMesh* sub = m_mesh.GetSubMesh(i);
        colors[i] = sub->m_Color;
        uint32_t a = static_cast<uint32_t>((sub->m_Color >> 24) * alpha + 0.5f);
        sub->m_Color = (sub->m_Color & 0x00FFFFFFu) | (a << 24);
    }
    Mat4f world = extra ? m_temp * *extra : m_temp;
    render->SetTransform(kvrcore::TS_WORLD, world);
    render->SetRender2D(m_render2D);
    if (seting >= 0) render->BindRenderSeting(seting);
    // The third argument is 1 when a setting was bound above or the caller asks to keep the bound
    // one; otherwise the sub-meshes use their own.
    long r = render->RenderMeshEx(m_mesh, 0, (seting >= 0 || keepSeting) ? 1 : 0, applyMaterial, 1);
    render->SetRender2D(0);
    for (int i = 0; i < n; ++i) m_mesh.GetSubMesh(i)->m_Color = colors[i];
    return r < 0 ? r : 0;
}

long CStaticObject3D::Render() {
    return DrawMesh(1.0f, -1, nullptr, 1, 0);
}

// The flag is inverted: useMaterial 1 passes applyMaterial 0, so the current material stays in
// effect. The other three arguments are ignored.
long CStaticObject3D::RenderEx(int useMaterial, int, int, int) {
    return DrawMesh(1.0f, -1, nullptr, useMaterial ? 0 : 1, 0);
}

long CStaticObject3D::RenderAsOverlay(float strength) {
    // The negated test also refuses a strength that is not a number.
    if (!(strength > 0.0f)) return 0;
    kvrcore::CRenderSystem* render = Render3D();
    if (!render) return 0;
    int zWas = render->GetZEnable();
    render->SetZEnable(0);
    long r = DrawMesh(strength, GetEngineSetingID(render, ES_OVERLAY), nullptr, 1, 0);
    render->SetZEnable(zWas);
    return r;
}

long CStaticObject3D::RenderAsOverlayZ(float strength) {
    if (!(strength > 0.0f)) return 0;
    kvrcore::CRenderSystem* render = Render3D();
    if (!render) return 0;
    int zWas = render->GetZEnable();
    render->SetZEnable(1);
    long r = DrawMesh(strength, GetEngineSetingID(render, ES_OVERLAY), nullptr, 1, 0);
    render->SetZEnable(zWas);
    return r;
}

long CStaticObject3D::RenderShadow(float dx, float dz, float alpha) {
    return RenderShadow(dx, dz, alpha, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Puts the tint into a temporary material and passes applyMaterial 0 so that the draw uses it.
// With alpha 0.5 and a 0.5 the factor is 0.25; Diffuse keeps alpha 1.
long CStaticObject3D::RenderShadow(float dx, float dz, float alpha, float r, float g, float b, float a) {
    kvrcore::CRenderSystem* render = Render3D();
    if (!render || !(alpha > 0.0f)) return 0;
    kvrcore::SMaterial keep = render->GetMaterial();
    kvrcore::SMaterial m;
    m.Diffuse = {r, g, b, 1.0f};
    m.Ambient = m.Diffuse;
    render->SetMaterial(m);
    // The colour's alpha scales the coverage like the alpha argument.
    Mat4f offset = Mat4f::Translation(dx, 0.0f, dz);
    long res = DrawMesh(alpha * a, GetEngineSetingID(render, ES_SHADOW), &offset, 0, 0);
    render->SetMaterial(keep);
    return res;
}

long CStaticObject3D::RenderTruncateTexture() {
    kvrcore::CRenderSystem* render = Render3D();
    if (!render) return 0;
    // Full alpha: the mask is cut by the texture, not by the object's fade.
    float keep = m_alpha;
    m_alpha = 1.0f;
    long r = DrawMesh(1.0f, GetEngineSetingID(render, ES_TRUNCATE), nullptr, 1, 0);
    m_alpha = keep;
    return r;
}

// Mode 0 gives the mesh's own box. Other modes scale and turn it but leave out the position, so
// the result is relative to the object's origin.
kvrcore::SAABBox CStaticObject3D::GetAABBox(int mode) {
    if (m_mesh.Empty()) return kvrcore::SAABBox{};
    const kvrcore::SAABBox& box = m_mesh.GetBox();
    if (mode == 0) return box;
    return TransformBox(box, Mat4f::Scaling(m_scale.x, m_scale.y, m_scale.z) *
                                 OrientationMatrix(m_direction, m_up));
}

} // namespace kvrgame
