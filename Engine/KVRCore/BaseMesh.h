#pragma once
// A drawable model: sub-meshes read from a model file, its stored placement and bounding box. A copy shares
// geometry and textures but not alpha, render settings or smoothing of the sub-mesh records.
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/RenderTypes.h"
#include "KVRCore/SubMesh.h"

namespace kvrcore {

class CRenderSystem;
struct SModelData;

class CBaseMesh {
public:
    CBaseMesh() = default;
    virtual ~CBaseMesh() = default;
    CBaseMesh(const CBaseMesh&) = default;
    CBaseMesh& operator=(const CBaseMesh&) = default;

    // Builds the mesh from a parsed model (used by CRenderSystem::LoadMesh); flags as in ELoadFlags.
    int Build(const std::wstring& fileName, const std::vector<const SModelData*>& models,
              unsigned long flags);

    // Creates what flags name (1 geometry, 2 textures); anything missing is also created at first draw.
    // Returns 1 (0 when the mesh is empty).
    int Load(unsigned long flags);
    // Frees what flags name (1 device geometry, 2 texture pixels); the CPU copy of the geometry stays.
    // Returns 1.
    int UnLoad(unsigned long flags);
    // Frees everything; the mesh becomes empty.
    void Release(unsigned long flags = 0);
    bool Empty() const { return m_SubMeshes.empty(); }

    // mode 2 (and any other): shares geometry and textures with source; alpha, render settings and smoothing
    // become this mesh's own. Negative when the source is empty.
    int Clone(const CBaseMesh& source, int mode);

    const Mat4f& GetTransform() const { return m_Transform; }
    void SetTransform(const Mat4f& m) { m_Transform = m; }
    const SAABBox& GetBox() const { return m_Box; }
    const std::wstring& GetNameModel() const { return m_NameModel; }
    const std::wstring& GetFileName() const { return m_FileName; }

    // Alpha (0..1) of every sub-mesh's material colour.
    void SetAlphaAll(float alpha);
    void SetAllSmooth(int smooth);
    void SetRenderSeting(int subMesh, int id);
    void SetRenderSetingAll(int id);
    void SetTexture(int subMesh, int stage, const CTexture& texture);
    // False when the sub-mesh or stage does not exist.
    bool GetTexture(int subMesh, int stage, CTexture& texture) const;

    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    // The record itself (null when out of range).
    CSubMesh* GetSubMesh(int i);
    const CSubMesh* GetSubMesh(int i) const;
    // A copy sharing the vertex buffer (release it after use); false when out of range.
    bool GetSubMesh(int i, CSubMesh& copy) const;
    // Replaces record i (its colour, material, textures, setting, smoothing; the buffer when given).
    void SetSubMesh(int i, const CSubMesh& sub);

    // The material with its diffuse taken from the sub-mesh colour; a zero material when out of range.
    SMaterial GetD3DMaterial(int i) const;
    void SetD3DMaterial(int i, const SMaterial& material);

    // Total vertices over the sub-meshes.
    int GetVertexCount() const;

protected:
    std::wstring m_FileName;
    std::wstring m_NameModel;
    Mat4f m_Transform = Mat4f::Identity();
    SAABBox m_Box;
    std::vector<CSubMesh> m_SubMeshes;
    unsigned long m_Flags = 0;
};

} // namespace kvrcore
