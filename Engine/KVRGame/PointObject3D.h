#pragma once
// An ordered point list from a point file (.KVRP). The placement after LoadModel is the file's.
#include <string>

#include "KVRCore/MeshPoint.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrgame {

class CPointObject3D : public CBaseGeometryObject {
public:
    explicit CPointObject3D(CGameCore* core, int reserved = 0);
    ~CPointObject3D() override;

    // The named point object (null or empty: the file's first one). 0 on success, negative on failure.
    int LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long flags, int reserved = 0);
    // The index-th point object of the file (0: the first). 0 on success, negative on failure.
    int LoadModel(const wchar_t* file, int index, unsigned long flags, int reserved = 0);

    long Release(int flags) override;
    void LoadTransformForMesh() override;

    kvrcore::CMeshPoint& GetMeshPoint() { return m_points; }
    const kvrcore::CMeshPoint& GetMeshPoint() const { return m_points; }
    int GetCountPoint() const { return m_points.GetCountPoint(); }
    kvrmath::Vec3<float> GetPoint(int i, bool transformed) const { return m_points.GetPoint(i, transformed); }

private:
    int LoadFrom(const wchar_t* file, const wchar_t* modelName, int index);
    kvrcore::CMeshPoint m_points;
    std::wstring m_file;
};

} // namespace kvrgame
