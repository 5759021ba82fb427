#pragma once
// A drawable model from a model file (.KVRM). After LoadModel the object's placement is the one the file
// stores for the model (location matrix identity), so GetPosition3D answers where it stands in the scene.
#include <string>

#include "KVRCore/Mesh.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

namespace kvrgame {

class CStaticObject3D : public CBaseGeometryObject {
public:
    explicit CStaticObject3D(CGameCore* core, int reserved = 0);
    ~CStaticObject3D() override;

    // Loads a model (null or empty name: every model of the file). 1 on success, 0 on failure (logged).
    // The fourth argument is passed through.
    int LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long flags, int reserved = 0);

    int Load(unsigned long flags) override;
    using CBaseGeometryObject::Load;
    int UnLoad(unsigned long flags) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;

    // Draws with object alpha x mesh alpha and the sub-meshes' render settings.
    long Render() override;
    // useMaterial 1: the render system's current material tints the model instead of the sub-mesh colours.
    long RenderEx(int useMaterial, int applyAlpha, int keepTexture, int a);
    // Additive second pass scaled by strength (nothing for strength <= 0); depth test off / on.
    long RenderAsOverlay(float strength);
    long RenderAsOverlayZ(float strength);
    // Flat silhouette (texture alpha as coverage) in a solid colour, offset by (dx, 0, dz).
    long RenderShadow(float dx, float dz, float alpha);
    long RenderShadow(float dx, float dz, float alpha, float r, float g, float b, float a);
    // Depth-only pass where the texture's alpha passes the alpha test.
    long RenderTruncateTexture();

    kvrcore::SAABBox GetAABBox(int mode) override;

    kvrcore::CMesh& GetMesh() { return m_mesh; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }
    // Replaces the mesh (e.g. with a clone that shows other textures).
    void SetMesh(const kvrcore::CMesh& mesh) { m_mesh = mesh; }
    const std::wstring& GetFileModel() const { return m_file; }
    const std::wstring& GetNameModel() const { return m_modelName; }
    bool IsLoaded() const { return !m_mesh.Empty(); }

protected:
    kvrcore::CRenderSystem* Render3D() const;
    // Draws the mesh with the temp matrix (offset added) and alpha factor; seting -1 keeps the sub-meshes'.
    long DrawMesh(float alphaFactor, int seting, const Mat4f* extra, int applyMaterial, int keepSeting);

    kvrcore::CMesh m_mesh;
    std::wstring m_file;
    std::wstring m_modelName;
    unsigned long m_flags = 0;
};

} // namespace kvrgame
