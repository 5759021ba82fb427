#pragma once
// A point moving along the points of a point model at a constant time per segment. The frame in which a
// segment completes does not move the point; after the last segment one more update reaches the end.
#include <cstdint>
#include <vector>

#include "KVRCore/KVRMath.h"

namespace kvrgame {
class CGameCore;
class CPointObject3D;
} // namespace kvrgame

class CPointPath {
public:
    using Vec3f = kvrmath::Vec3<float>;
    static constexpr int32_t kReset = 0;
    static constexpr int32_t kAtEnd = 1;
    static constexpr int32_t kMoving = 3;

    CPointPath() = default;
    ~CPointPath();
    CPointPath(const CPointPath&) = delete;
    CPointPath& operator=(const CPointPath&) = delete;

    // The named point model of the file; false (the points loaded before kept) when it does not load.
    bool Load(const wchar_t* file, const wchar_t* modelName, kvrgame::CGameCore* core);
    // Moves on at that many seconds per segment (1 s for 0 or less); a path without points stays reset.
    void Start(float segmentDuration);
    int32_t GetState() const { return m_state; }
    // Back to the first point. A path without points stays where it is.
    void Reset();
    // To the last point, at the end. A path without points only stops.
    void JumpToEnd();
    void Update(float dt);
    void GetPosition(Vec3f& out) const { out = m_position; }
    int32_t GetPointCount() const { return m_pointCount; }
    bool HasPoints() const { return !m_points.empty(); }
    const wchar_t* GetModelName() const { return m_modelName; }

private:
    Vec3f m_position{0.0f, 0.0f, 0.0f};
    int32_t m_pointCount = 1;
    int32_t m_segment = 0;
    float m_segmentDuration = 1.0f;
    int32_t m_state = kReset;
    kvrgame::CPointObject3D* m_model = nullptr;
    std::vector<Vec3f> m_points;
    float m_t = 0.0f;
    wchar_t m_modelName[50] = {};
};
