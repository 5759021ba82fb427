#pragma once
// A point model: an ordered list of points read from a .KVRP file, with its stored placement.
#include <string>
#include <vector>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

class CMeshPoint {
public:
    CMeshPoint() = default;

    void Set(const std::wstring& name, const Mat4f& transform, std::vector<Vec3f> points);
    void Release();
    bool Empty() const { return m_Points.empty(); }

    int GetCountPoint() const { return static_cast<int>(m_Points.size()); }
    // Point i; transformed true: with the stored placement applied. (0, 0, 0) when out of range.
    Vec3f GetPoint(int i, bool transformed) const;
    // All points in order; count receives their number.
    void GetListPoint(std::vector<Vec3f>& list, int& count, bool transformed) const;

    const Mat4f& GetTransform() const { return m_Transform; }
    const std::wstring& GetNameModel() const { return m_Name; }

private:
    std::wstring m_Name;
    Mat4f m_Transform = Mat4f::Identity();
    std::vector<Vec3f> m_Points;
};

} // namespace kvrcore
