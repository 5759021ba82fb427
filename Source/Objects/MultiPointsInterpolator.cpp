/*
 * Walks a position along m_points by linear blending: m_segment is the point being left, m_t the
 * share of the way to its neighbour, and m_state picks the direction. Load or SetPoints supplies
 * the path and resets the motion, Play or PlayForward starts it, and Update advances it.
 */
#include "Objects/MultiPointsInterpolator.h"

#include "KVRCore/DebugLog.h"
#include "KVRGame/PointObject3D.h"
#include "Objects/EffectObject.h"

using Vec3f = kvrmath::Vec3<float>;

MultiPointsInterpolator::MultiPointsInterpolator() {
    Reset();
}

int MultiPointsInterpolator::Load(const wchar_t* file, const wchar_t* name, kvrgame::CGameCore* core) {
    auto* model = new kvrgame::CPointObject3D(core, 0);
    if (model->LoadModel(file, name, 9, 0) != 0) {
        delete model;
        KVR_LOG_ERROR(L"Loading %s from %s", name ? name : L"", file ? file : L"");
        return 0;
    }
    // The old path is dropped only after the model has loaded; the model serves just to copy the
    // points out.
    m_points.clear();
    for (int i = 0; i < model->GetCountPoint(); ++i) m_points.push_back(model->GetPoint(i, true));
    delete model;
    Reset();
    return 1;
}

void MultiPointsInterpolator::SetPoints(const std::vector<Vec3f>& points) {
    m_points = points;
    Reset();
}

void MultiPointsInterpolator::Reset() {
    m_t = 0;
    m_state = STATE_AT_START;
    // Pause, loop and speed go back to their defaults too, so SetSpeed and Play have to follow
    // Load or SetPoints.
    m_paused = 0;
    m_loop = 0;
    m_speed = 1.0f;
    if (!m_points.empty()) {
        m_segment = 0;
        m_position = m_points.front();
    } else {
        // -1 marks an empty path and makes Update return at once.
        m_segment = -1;
        m_position = {0, 0, 0};
    }
}

// At an end the segment starts from the point the position stands on, so that the move goes on from there
// without a jump.
void MultiPointsInterpolator::Play() {
    m_paused = 0;
    m_loop = 1;
    if (m_state == STATE_AT_START) {
        m_state = STATE_FORWARD;
        if (!m_points.empty()) m_segment = 0;
    } else if (m_state == STATE_AT_END) {
        m_state = STATE_BACKWARD;
        if (!m_points.empty()) m_segment = static_cast<int>(m_points.size()) - 1;
    }
}

void MultiPointsInterpolator::PlayForward() {
    m_paused = 0;
    if (!m_points.empty() && m_state == STATE_AT_START) m_segment = 0;
    if (!m_points.empty() && m_state == STATE_AT_END) m_segment = static_cast<int>(m_points.size()) - 1;
    m_state = STATE_FORWARD;
}

void MultiPointsInterpolator::Update(float dt) {
    const int n = static_cast<int>(m_points.size());
    if (n == 0 || m_paused || m_segment < 0 || m_segment >= n) return;
    auto P = [&](int i) { return m_points[static_cast<size_t>(i)]; };
    if (m_state == STATE_FORWARD) {
        m_t += effects::SaneDt(dt) * m_speed;
        if (m_segment + 1 < n) m_position = P(m_segment) * (1.0f - m_t) + P(m_segment + 1) * m_t;
        if (m_t >= 1.0f) {
            // The surplus carries over to the next segment: 1.1 becomes 0.1.
            m_t -= 1.0f;
            // With 4 points, segment 2 is the last one forwards, as 2 + 2 reaches 4; there the
            // surplus is dropped and the position set exactly on the last point.
            if (m_segment + 2 >= n) {
                m_t = 0;
                m_state = STATE_AT_END;
                m_position = P(n - 1);
                if (!m_loop) return;
                m_state = STATE_BACKWARD;
                m_segment = n - 1;
            } else {
                ++m_segment;
            }
        }
    } else if (m_state == STATE_BACKWARD) {
        m_t += effects::SaneDt(dt) * m_speed;
        if (m_segment - 1 >= 0) m_position = P(m_segment) * (1.0f - m_t) + P(m_segment - 1) * m_t;
        if (m_t >= 1.0f) {
            m_t -= 1.0f;
            // Going backwards, segment 1 is the last one, leading from point 1 to point 0.
            if (m_segment - 2 < 0) {
                m_t = 0;
                m_state = STATE_AT_START;
                m_position = P(0);
                if (!m_loop) return;
                m_state = STATE_FORWARD;
                m_segment = 0;
            } else {
                --m_segment;
            }
        }
    }
}
