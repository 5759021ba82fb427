#pragma once
// Pick triangles from a trigger file (.KVRT). The placement after LoadModel is the file's; picking looks
// along the y axis through the triangles transformed by the current temp matrix.
#include <string>
#include <vector>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/GeometryRegion3D.h"

namespace kvrgame {

class CTriangleObject3D : public CBaseGeometryObject {
public:
    explicit CTriangleObject3D(CGameCore* core, int reserved = 0);
    ~CTriangleObject3D() override;

    // Loads the named triangle set (null or empty: every set of the file). 0 on success, negative (E_FAIL)
    // on failure (logged). A transform-only entry loads with no triangles.
    int LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long flags, int reserved = 0);
    // Model-space triangles (three corners each) and their stored placement, e.g. built in code.
    void SetTriangles(std::vector<Vec3f> corners, const Mat4f& placement);

    int Load(unsigned long flags) override;
    using CBaseGeometryObject::Load;
    int UnLoad(unsigned long flags) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;
    void UpdateTempMatrix() override;

    // Nonzero when (point.x, point.z) lies in one of the transformed triangles (edges included); depth gets
    // the greatest y of the triangles hit at that point (larger is nearer). Depth is left alone on a miss.
    // A point outside the x-z box of the placed triangles misses without testing them one by one.
    int PickOrthoPointY(const Vec3f& point, float& depth);
    int PickOrthoPointY(const Vec3f& point);

    // Builds the region from the triangles as they are placed now.
    void CreateRegion();
    CGeometryRegion3D& GetRegion() { return m_Region; }
    const CGeometryRegion3D& GetRegion() const { return m_Region; }

    kvrcore::SAABBox GetAABBox(int mode) override;
    int GetTriangleCount() const { return static_cast<int>(m_corners.size() / 3); }
    const std::wstring& GetFileModel() const { return m_file; }
    const std::wstring& GetNameModel() const { return m_modelName; }

    CGeometryRegion3D m_Region;

private:
    void UpdateWorldCorners();

    std::vector<Vec3f> m_corners; // model space
    std::vector<Vec3f> m_world;   // with the temp matrix
    Vec3f m_pickMin, m_pickMax;   // x-z box round m_world
    bool m_worldValid = false;
    Mat4f m_stored = Mat4f::Identity();
    kvrcore::SAABBox m_box;
    std::wstring m_file;
    std::wstring m_modelName;
};

} // namespace kvrgame
