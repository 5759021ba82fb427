/*
 * Fills, empties and reads a list of points with one placement matrix. The points are stored
 * untransformed and the matrix is applied on each read, so both forms come from the same data.
 */
#include "KVRCore/MeshPoint.h"

namespace kvrcore {

void CMeshPoint::Set(const std::wstring& name, const Mat4f& transform, std::vector<Vec3f> points) {
    m_Name = name;
    m_Transform = transform;
    m_Points = std::move(points);
}

void CMeshPoint::Release() {
    m_Name.clear();
    m_Transform = Mat4f::Identity();
    m_Points.clear();
}

Vec3f CMeshPoint::GetPoint(int i, bool transformed) const {
    // Negative and too large indices give the zero point.
    if (i < 0 || i >= GetCountPoint()) return {};
    const Vec3f& p = m_Points[static_cast<size_t>(i)];
    return transformed ? m_Transform.TransformCoord(p) : p;
}

void CMeshPoint::GetListPoint(std::vector<Vec3f>& list, int& count, bool transformed) const {
    list.clear();
    list.reserve(m_Points.size());
    for (int i = 0; i < GetCountPoint(); ++i) list.push_back(GetPoint(i, transformed));
    count = GetCountPoint();
}

} // namespace kvrcore
