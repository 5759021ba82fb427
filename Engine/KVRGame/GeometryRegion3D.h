#pragma once
// An area made of triangles (world space), used as the emission area of engine particle emitters and for
// point-in-area tests seen along the y axis. A plain value: copies are independent.
#include <vector>

#include "KVRCore/KVRMath.h"

namespace kvrcore {
class CRandom15;
}

namespace kvrgame {

class CGeometryRegion3D {
public:
    using Vec3f = kvrmath::Vec3<float>;

    // True while nothing was built (the region must still be created).
    bool IsEmpty() const { return m_triangles.empty(); }
    void Clear();
    // Adds one triangle; triangles without area seen along y still count for the emission area by their
    // own 3D area.
    void AddTriangle(const Vec3f& a, const Vec3f& b, const Vec3f& c);

    int GetTriangleCount() const { return static_cast<int>(m_triangles.size() / 3); }
    const std::vector<Vec3f>& GetTriangles() const { return m_triangles; }
    float GetArea() const { return m_totalArea; }
    // A random point, uniform over the area; (0, 0, 0) for an empty region.
    Vec3f GetRandomPoint(kvrcore::CRandom15& random) const;
    // Whether (x, z) lies in one of the triangles seen along y (edges included).
    bool ContainsXZ(float x, float z) const;

private:
    std::vector<Vec3f> m_triangles;  // three corners each
    std::vector<float> m_cumulative; // running area sum per triangle
    float m_totalArea = 0.0f;
};

// Whether (x, z) lies inside or on the edge of triangle abc seen along y; depth receives the triangle's y at
// that point. Triangles without area seen along y never hit.
bool PointInTriangleXZ(const kvrmath::Vec3<float>& a, const kvrmath::Vec3<float>& b,
                       const kvrmath::Vec3<float>& c, float x, float z, float& depth);

} // namespace kvrgame
