/*
 * Loads the points of a point model and moves a position along them by linear interpolation
 * between neighbours. Load fills the point list, Start switches to moving, and Update advances the
 * fraction of the current segment until JumpToEnd marks the end. Reset and JumpToEnd set the
 * position directly, without waiting for an update.
 */
#include "Levels/PointPath.h"

#include <cwchar>
#include <new>

#include "KVRGame/PointObject3D.h"

CPointPath::~CPointPath() {
    delete m_model;
}

bool CPointPath::Load(const wchar_t* file, const wchar_t* modelName, kvrgame::CGameCore* core) {
    // wcsncpy writes no terminator when 49 or more characters come in, so the next line sets it.
    std::wcsncpy(m_modelName, modelName ? modelName : L"", 49);
    m_modelName[49] = L'\0';
    delete m_model;
    m_model = new (std::nothrow) kvrgame::CPointObject3D(core);
    if (!m_model) return false;
    if (m_model->LoadModel(file, m_modelName, 9, 0) != 0) {
        delete m_model;
        m_model = nullptr;
        return false;
    }
    m_pointCount = m_model->GetCountPoint();
    m_points.clear();
    for (int32_t i = 0; i < m_pointCount; ++i) m_points.push_back(m_model->GetPoint(i, true));
    return true;
}

void CPointPath::Start(float segmentDuration) {
    m_segmentDuration = segmentDuration > 0.0f ? segmentDuration : 1.0f;
    // Without points (its model never loaded) the path stays reset and moves nothing.
    if (m_points.empty()) return;
    m_state = kMoving;
}

void CPointPath::Reset() {
    m_state = kReset;
    m_segment = 0;
    if (!m_points.empty()) m_position = m_points.front();
}

void CPointPath::JumpToEnd() {
    m_state = kAtEnd;
    if (m_points.empty()) return;
    m_segment = static_cast<int32_t>(m_points.size()) - 1;
    m_position = m_points.back();
}

void CPointPath::Update(float dt) {
    if (m_state != kMoving || m_points.empty()) return;
    // The last point has no successor to blend with: with 4 points, segment 3 ends the path.
    if (static_cast<size_t>(m_segment) + 1 >= m_points.size()) {
        JumpToEnd();
        return;
    }
    m_t += dt / m_segmentDuration;
    // The excess is dropped: 0.9 + 0.2 starts the next segment at 0, not 0.1.
    if (m_t >= 1.0f) {
        ++m_segment;
        m_t = 0.0f;
        return;
    }
    const Vec3f& a = m_points[static_cast<size_t>(m_segment)];
    const Vec3f& b = m_points[static_cast<size_t>(m_segment) + 1];
    m_position = {(1.0f - m_t) * a.x + m_t * b.x, (1.0f - m_t) * a.y + m_t * b.y, (1.0f - m_t) * a.z + m_t * b.z};
}
