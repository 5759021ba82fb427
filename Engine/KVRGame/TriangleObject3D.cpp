/*
 * Keeps a triangle list for picking in the x/z plane and for building a region. LoadModel gathers
 * the corners, and SetTriangles stores them with their box and placement. World corners are made
 * only when needed: UpdateTempMatrix marks them stale, and UpdateWorldCorners rebuilds them before
 * PickOrthoPointY or CreateRegion reads them. Each run of three corners is one triangle, so the
 * lists have to stay in step.
 */
#include "KVRGame/TriangleObject3D.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/ModelFile.h"

namespace kvrgame {

CTriangleObject3D::CTriangleObject3D(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}
CTriangleObject3D::~CTriangleObject3D() = default;

int CTriangleObject3D::LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long, int) {
    if (!file || !*file) {
        KVR_LOG_ERROR(L"Load triangle model: no file name");
        return E_FAIL;
    }
    std::shared_ptr<const kvrcore::SModelFileData> data = kvrcore::LoadModelFile(file);
    if (!data) {
        KVR_LOG_ERROR(L"Load triangle model %s from file %s", modelName ? modelName : L"", file);
        return E_FAIL;
    }
    std::vector<Vec3f> corners;
    // A named model keeps its local corners and hands over its transform as the placement. For a
    // whole file the corners are transformed while gathering and the placement stays identity, so
    // no transform is applied twice.
    Mat4f placement = Mat4f::Identity();
    auto addParts = [&corners](const kvrcore::SModelData& model, const Mat4f* bake) {
        for (const auto& part : model.parts) {
            if (part.points) continue;
            // Drops a trailing partial triangle in each part, or the corners of the next part
            // would fall out of step: 7 vertices give 6.
            size_t n = part.vertices.size() / 3 * 3;
            for (size_t i = 0; i < n; ++i) {
                Vec3f p{part.vertices[i].x, part.vertices[i].y, part.vertices[i].z};
                corners.push_back(bake ? bake->TransformCoord(p) : p);
            }
        }
    };
    if (modelName && *modelName) {
        const kvrcore::SModelData* model = kvrcore::FindModel(*data, modelName);
        if (!model) {
            KVR_LOG_ERROR(L"No find triangle model %s in file %s", modelName, file);
            return E_FAIL;
        }
        placement = model->transform;
        addParts(*model, nullptr);
    } else {
        // The whole file: every set placed by its own stored transform.
        for (const auto& model : data->models) addParts(model, &model.transform);
    }
    m_file = file;
    m_modelName = modelName ? modelName : L"";
    // A model without triangles still loads: the corner list is then empty and the result 0.
    SetTriangles(std::move(corners), placement);
    return 0;
}

void CTriangleObject3D::SetTriangles(std::vector<Vec3f> corners, const Mat4f& placement) {
    corners.resize(corners.size() / 3 * 3);
    m_corners = std::move(corners);
    m_stored = placement;
    m_box = kvrcore::SAABBox{};
    for (size_t i = 0; i < m_corners.size(); ++i) {
        const Vec3f& p = m_corners[i];
        if (i == 0) {
            m_box.Min = m_box.Max = p;
            continue;
        }
        m_box.Min = {std::min(m_box.Min.x, p.x), std::min(m_box.Min.y, p.y), std::min(m_box.Min.z, p.z)};
        m_box.Max = {std::max(m_box.Max.x, p.x), std::max(m_box.Max.y, p.y), std::max(m_box.Max.z, p.z)};
    }
    // The region was built from the old triangles, so it goes with them; CreateRegion has to be
    // called again.
    m_Region.Clear();
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(placement);
}

// Load and UnLoad only report success, and the corners stay available for picking after either.
int CTriangleObject3D::Load(unsigned long) {
    return 1;
}
int CTriangleObject3D::UnLoad(unsigned long) {
    return 1;
}

// Leaves m_stored alone, so LoadTransformForMesh can still restore the placement afterwards.
long CTriangleObject3D::Release(int) {
    m_corners.clear();
    m_world.clear();
    m_worldValid = false;
    m_Region.Clear();
    return 0;
}

void CTriangleObject3D::LoadTransformForMesh() {
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(m_stored);
}

// The cached world corners are computed from m_temp and are out of date once it changes.
void CTriangleObject3D::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    m_worldValid = false;
}

void CTriangleObject3D::UpdateWorldCorners() {
    if (m_worldValid) return;
    m_world.resize(m_corners.size());
    // The box holds the finite corners only: a triangle with a corner that is not finite never hits.
    bool any = false;
    // The starting range is empty: no x is both at least 0 and at most -1, so with no finite
    // corner every pick misses.
    float minX = 0.0f, maxX = -1.0f, minZ = 0.0f, maxZ = -1.0f;
    for (size_t i = 0; i < m_corners.size(); ++i) {
        const Vec3f p = m_temp.TransformCoord(m_corners[i]);
        m_world[i] = p;
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        minX = any ? std::min(minX, p.x) : p.x;
        maxX = any ? std::max(maxX, p.x) : p.x;
        minZ = any ? std::min(minZ, p.z) : p.z;
        maxZ = any ? std::max(maxZ, p.z) : p.z;
        any = true;
    }
    // The triangle test accepts points a hair outside an edge (shared edges hit both triangles); the
    // margin keeps every such point inside the box. An empty box (min above max) takes no point.
    const float margin = any ? 1e-6f * std::max(maxX - minX, maxZ - minZ) + 1e-6f : 0.0f;
    // Corners spanning 10 by 4 give a margin of 1e-6 * 10 + 1e-6 = 0.000011. The y values stay 0
    // because picking compares only x and z.
    m_pickMin = {minX - margin, 0.0f, minZ - margin};
    m_pickMax = {maxX + margin, 0.0f, maxZ + margin};
    m_worldValid = true;
}

// Tests the box first, then every triangle, and reports the largest d among the hits. On a miss
// depth keeps the caller's value.
int CTriangleObject3D::PickOrthoPointY(const Vec3f& point, float& depth) {
    if (m_corners.empty()) return 0;
    UpdateWorldCorners();
    // Scenes ask every object on every hover frame: most points are far from the triangles. A point that
    // is not a number is outside too.
    if (!(point.x >= m_pickMin.x && point.x <= m_pickMax.x && point.z >= m_pickMin.z && point.z <= m_pickMax.z))
        return 0;
    bool hit = false;
    float best = 0.0f;
    for (size_t i = 0; i + 2 < m_world.size(); i += 3) {
        float d;
        if (!PointInTriangleXZ(m_world[i], m_world[i + 1], m_world[i + 2], point.x, point.z, d)) continue;
        // Testing hit first lets values below 0 count: d of -3 and then -5 leaves best at -3,
        // where a plain comparison would have kept the starting 0.
        if (!hit || d > best) best = d;
        hit = true;
    }
    if (hit) depth = best;
    return hit ? 1 : 0;
}

int CTriangleObject3D::PickOrthoPointY(const Vec3f& point) {
    float d = 0.0f;
    return PickOrthoPointY(point, d);
}

// Replaces the region's triangles with the world corners as they stand at this call; with no
// corners the region is left empty.
void CTriangleObject3D::CreateRegion() {
    m_Region.Clear();
    UpdateWorldCorners();
    for (size_t i = 0; i + 2 < m_world.size(); i += 3)
        m_Region.AddTriangle(m_world[i], m_world[i + 1], m_world[i + 2]);
}

// The corner check matters after Release, which leaves m_box filled. Modes other than 0 scale and
// turn the box without moving it to the object's position.
kvrcore::SAABBox CTriangleObject3D::GetAABBox(int mode) {
    if (m_corners.empty()) return kvrcore::SAABBox{};
    if (mode == 0) return m_box;
    return TransformBox(m_box, Mat4f::Scaling(m_scale.x, m_scale.y, m_scale.z) *
                                   OrientationMatrix(m_direction, m_up));
}

} // namespace kvrgame
