/*
 * Reads an ordered point list out of a model file and gives the object the placement stored with
 * it. Both LoadModel overloads end in LoadFrom, which picks one model by name or index, gathers
 * the vertices of its point parts and hands them to m_points with the stored transform. Members
 * change only after the last check, so a failed load keeps the previous points and placement.
 */
#include "KVRGame/PointObject3D.h"

#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/ModelFile.h"

namespace kvrgame {

namespace {
bool HasPoints(const kvrcore::SModelData& m) {
    for (const auto& part : m.parts)
        if (part.points && !part.vertices.empty()) return true;
    return false;
}
} // namespace

CPointObject3D::CPointObject3D(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}
CPointObject3D::~CPointObject3D() = default;

int CPointObject3D::LoadModel(const wchar_t* file, const wchar_t* modelName, unsigned long, int) {
    return LoadFrom(file, modelName, 0);
}

int CPointObject3D::LoadModel(const wchar_t* file, int index, unsigned long, int) {
    return LoadFrom(file, nullptr, index);
}

int CPointObject3D::LoadFrom(const wchar_t* file, const wchar_t* modelName, int index) {
    if (!file || !*file || index < 0) {
        KVR_LOG_ERROR(L"Load point model: bad file or index");
        return E_FAIL;
    }
    std::shared_ptr<const kvrcore::SModelFileData> data = kvrcore::LoadModelFile(file);
    if (!data) {
        KVR_LOG_ERROR(L"Load point model from file %s", file);
        return E_FAIL;
    }
    const kvrcore::SModelData* model = nullptr;
    if (modelName && *modelName) {
        model = kvrcore::FindModel(*data, modelName);
    } else {
        // Counts only models that have points, because seen++ runs after HasPoints succeeds. With
        // a mesh followed by point models A and B, index 1 skips the mesh, counts A as 0 and picks
        // B.
        int seen = 0;
        for (const auto& m : data->models)
            if (HasPoints(m) && seen++ == index) {
                model = &m;
                break;
            }
    }
    // A named model can exist and still hold no points, so both ways of choosing are checked here.
    if (!model || !HasPoints(*model)) {
        KVR_LOG_ERROR(L"No find point model %s in file %s", modelName ? modelName : L"", file);
        return E_FAIL;
    }
    std::vector<kvrmath::Vec3<float>> points;
    for (const auto& part : model->parts)
        if (part.points)
            for (const auto& v : part.vertices) points.push_back({v.x, v.y, v.z});
    m_points.Set(model->name, model->transform, std::move(points));
    m_file = file;
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(model->transform);
    return 0;
}

long CPointObject3D::Release(int) {
    m_points.Release();
    return 0;
}

// Drops moves made since loading; with no points there is no transform to return to and the
// placement stays.
void CPointObject3D::LoadTransformForMesh() {
    if (m_points.Empty()) return;
    m_location = Mat4f::Identity();
    SetPlacementFromMatrix(m_points.GetTransform());
}

} // namespace kvrgame
