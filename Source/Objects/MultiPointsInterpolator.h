#pragma once
// Moves a position along the points of a point model at a constant number of segments per second: forward,
// backward, or back and forth.
#include <vector>

#include "KVRCore/KVRMath.h"

namespace kvrgame {
class CGameCore;
}

class MultiPointsInterpolator {
public:
    enum EState { STATE_AT_START = 0, STATE_AT_END = 1, STATE_FORWARD = 2, STATE_BACKWARD = 3 };

    MultiPointsInterpolator();

    // The points of the named point object of a point file, in order; 1, or 0 (logged, old points kept).
    int Load(const wchar_t* file, const wchar_t* name, kvrgame::CGameCore* core);
    // For owners that build the path in code.
    void SetPoints(const std::vector<kvrmath::Vec3<float>>& points);
    void Reset();
    void SetSpeed(float speed) { m_speed = speed; }
    // Unpaused and turning round at the ends; from an end it starts towards the other one.
    void Play();
    // Unpaused, moving towards the last point (the loop setting is kept).
    void PlayForward();
    void Update(float dt);
    kvrmath::Vec3<float> GetPosition() const { return m_position; }

    int GetState() const { return m_state; }
    int GetSegment() const { return m_segment; }
    int IsLoop() const { return m_loop; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }

private:
    std::vector<kvrmath::Vec3<float>> m_points;
    kvrmath::Vec3<float> m_position{0, 0, 0};
    int m_paused = 0;
    int m_loop = 0;
    int m_state = STATE_AT_START;
    float m_t = 0;
    float m_speed = 1.0f;
    int m_segment = -1;
};
