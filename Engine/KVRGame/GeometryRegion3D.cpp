/*
 * Stores triangles together with a running sum of their 3D areas, so that a random point can be
 * drawn in proportion to area and a position can be tested as seen along y. AddTriangle appends
 * three corners and one sum at a time, and GetRandomPoint relies on that pairing to turn the index
 * of a sum into corner indices. ContainsXZ ignores the areas and runs the barycentric test until a
 * triangle hits.
 */
#include "KVRGame/GeometryRegion3D.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/Random.h"

namespace kvrgame {

bool PointInTriangleXZ(const kvrmath::Vec3<float>& a, const kvrmath::Vec3<float>& b,
                       const kvrmath::Vec3<float>& c, float x, float z, float& depth) {
    // Barycentric coordinates in double so that points on shared edges hit both triangles.
    double ax = a.x, az = a.z, bx = b.x, bz = b.z, cx = c.x, cz = c.z;
    // Twice the signed area in the xz plane. Its sign follows the winding, and dividing by it
    // makes the weights the same for both windings.
    double det = (bx - ax) * (cz - az) - (cx - ax) * (bz - az);
    if (det == 0.0 || !std::isfinite(det)) return false;
    double px = x, pz = z;
    double u = ((px - ax) * (cz - az) - (cx - ax) * (pz - az)) / det; // weight of b
    double v = ((bx - ax) * (pz - az) - (px - ax) * (bz - az)) / det; // weight of c
    double w = 1.0 - u - v;
    const double eps = 1e-9;
    if (u < -eps || v < -eps || w < -eps) return false;
    depth = static_cast<float>(w * a.y + u * b.y + v * c.y);
    return true;
}

void CGeometryRegion3D::Clear() {
    m_triangles.clear();
    m_cumulative.clear();
    m_totalArea = 0.0f;
}

void CGeometryRegion3D::AddTriangle(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    Vec3f n = kvrmath::Cross(b - a, c - a);
    float area = 0.5f * std::sqrt(n.LengthSq());
    // A NaN or overflowing area counts as 0, since it would otherwise spoil the sums of the
    // triangles added later.
    if (!std::isfinite(area)) area = 0.0f;
    m_triangles.push_back(a);
    m_triangles.push_back(b);
    m_triangles.push_back(c);
    m_totalArea += area;
    m_cumulative.push_back(m_totalArea);
}

CGeometryRegion3D::Vec3f CGeometryRegion3D::GetRandomPoint(kvrcore::CRandom15& random) const {
    if (m_triangles.empty()) return {0, 0, 0};
    size_t tri = 0;
    if (m_totalArea > 0.0f) {
        float pick = random.Rand() / 32767.0f * m_totalArea;
        // Areas 1 and 3 give sums 1 and 4, so a pick of 2 lands on index 1.
        tri = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), pick) - m_cumulative.begin();
        if (tri >= m_cumulative.size()) tri = m_cumulative.size() - 1;
    } else {
        tri = static_cast<size_t>(random.Rand()) % m_cumulative.size();
    }
    float r1 = random.Rand() / 32767.0f, r2 = random.Rand() / 32767.0f;
    // Folds the far half of the parallelogram back onto the triangle: 0.8 and 0.6 become 0.2 and
    // 0.4.
    if (r1 + r2 > 1.0f) {
        r1 = 1.0f - r1;
        r2 = 1.0f - r2;
    }
    const Vec3f& a = m_triangles[tri * 3];
    const Vec3f& b = m_triangles[tri * 3 + 1];
    const Vec3f& c = m_triangles[tri * 3 + 2];
    return a + (b - a) * r1 + (c - a) * r2;
}

bool CGeometryRegion3D::ContainsXZ(float x, float z) const {
    float d;
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3)
        if (PointInTriangleXZ(m_triangles[i], m_triangles[i + 1], m_triangles[i + 2], x, z, d)) return true;
    return false;
}

} // namespace kvrgame
