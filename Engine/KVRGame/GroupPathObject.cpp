/*
 * Moves bound objects along keyed paths that share one clock. Load turns the XML into paths whose
 * keys all carry a time, either read directly or spread by distance, and AddObject then ties an
 * object to a path by index. Start and Update set the time and pass it to Place, which samples the
 * path of each binding and writes position and direction to the object. Loading again drops the
 * bindings, so objects must be bound after Load.
 */
#include "KVRGame/GroupPathObject.h"

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

bool ReadVec(const TiXmlElement* e, const char* x, const char* y, const char* z, kvrmath::Vec3<float>& out) {
    // One attribute of the three is enough, and the missing ones read as 0. With none present, out
    // keeps its value and the caller learns that the vector is absent.
    if (!kvrxml::HasAttr(e, x) && !kvrxml::HasAttr(e, y) && !kvrxml::HasAttr(e, z)) return false;
    out = kvrmath::Vec3<float>{kvrxml::AttrFloat(e, x, 0), kvrxml::AttrFloat(e, y, 0),
                               kvrxml::AttrFloat(e, z, 0)};
    return true;
}

bool Finite(const kvrmath::Vec3<float>& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

CGroupPathObject::CGroupPathObject() = default;
CGroupPathObject::CGroupPathObject(CGameCore* core) : m_core(core) {}
CGroupPathObject::~CGroupPathObject() = default;

void CGroupPathObject::Release() {
    m_paths.clear();
    m_objects.clear();
    m_name.clear();
    m_duration = m_time = 0;
    m_infinity = false;
    m_playing = false;
}

int CGroupPathObject::Load(TiXmlElement* group) {
    // Clears paths and bindings together, because a binding holds an index into m_paths. The error
    // exits below call it again, so a failed load leaves an empty group and not a partial one.
    Release();
    if (!group) {
        KVR_LOG_ERROR(L"Null xml element.");
        return 0;
    }
    std::wstring name = kvrxml::AttrW(group, "Name");
    m_infinity = kvrxml::AttrInt(group, "Infinity", 0) != 0;
    for (const TiXmlElement* pe = kvrxml::IterateChildrenElementUpper(group, "Path", nullptr); pe;
         pe = kvrxml::IterateChildrenElementUpper(group, "Path", pe)) {
        SPath path;
        path.Name = kvrxml::AttrW(pe, "Name");
        if (path.Name.empty()) {
            KVR_LOG_ERROR(L"Path without name in group path %s", name.c_str());
            Release();
            return 0;
        }
        if (static_cast<int>(m_paths.size()) >= kMaxPaths) {
            KVR_LOG_ERROR(L"Too many paths in group path %s", name.c_str());
            Release();
            return 0;
        }
        bool timed = false, untimed = false;
        for (const TiXmlElement* ke = kvrxml::IterateChildrenElementUpper(pe, "Key", nullptr); ke;
             ke = kvrxml::IterateChildrenElementUpper(pe, "Key", ke)) {
            if (static_cast<int>(path.Keys.size()) >= kMaxKeys) {
                KVR_LOG_ERROR(L"Too many keys in path %s of group path %s", path.Name.c_str(), name.c_str());
                Release();
                return 0;
            }
            SPathKey key;
            ReadVec(ke, "X", "Y", "Z", key.Position);
            key.HasDirection = ReadVec(ke, "DirX", "DirY", "DirZ", key.Direction);
            if (kvrxml::HasAttr(ke, "T")) {
                key.Time = kvrxml::AttrFloat(ke, "T", 0);
                timed = true;
            } else {
                untimed = true;
            }
            if (!std::isfinite(key.Time) || !Finite(key.Position) ||
                (key.HasDirection && !Finite(key.Direction))) {
                KVR_LOG_ERROR(L"Bad key in path %s of group path %s", path.Name.c_str(), name.c_str());
                Release();
                return 0;
            }
            // A zero vector cannot be normalized in Place, so such a key counts as having no
            // direction.
            if (key.HasDirection && kvrmath::Length(key.Direction) <= 0.0f) key.HasDirection = false;
            path.Keys.push_back(key);
        }
        if (path.Keys.empty()) {
            KVR_LOG_ERROR(L"No keys in path %s of group path %s", path.Name.c_str(), name.c_str());
            Release();
            return 0;
        }
        if (timed && untimed) {
            KVR_LOG_ERROR(L"Keys with and without times in path %s of group path %s", path.Name.c_str(),
                          name.c_str());
            Release();
            return 0;
        }
        if (timed) {
            // Times must start at 0 or later and never go back.
            float last = 0;
            // Equal times pass and make a jump: with times 0, 2, 2 the object leaves the second
            // key's position for the third's at time 2. Starting the comparison at 0 also rejects
            // a negative first time.
            for (const SPathKey& k : path.Keys) {
                if (k.Time < last) {
                    KVR_LOG_ERROR(L"Key times go back in path %s of group path %s", path.Name.c_str(),
                                  name.c_str());
                    Release();
                    return 0;
                }
                last = k.Time;
            }
        } else {
            // Keys spread by length: a Speed (units per second) or a Time for the whole path.
            float speed = kvrxml::AttrFloat(pe, "Speed", 0);
            float total = kvrxml::AttrFloat(pe, "Time", 0);
            // Distance travelled up to each key. With segments of 3 and 1 units and a Speed of 2,
            // the length is 4, the total 2 seconds and the key times 0, 1.5 and 2. A positive
            // Speed takes precedence over Time.
            std::vector<float> dist(path.Keys.size(), 0.0f);
            for (size_t i = 1; i < path.Keys.size(); ++i)
                dist[i] = dist[i - 1] + kvrmath::Length(path.Keys[i].Position - path.Keys[i - 1].Position);
            float length = dist.back();
            if (!std::isfinite(length)) length = 0;
            if (std::isfinite(speed) && speed > 0) total = length / speed;
            if (!std::isfinite(total) || total < 0) total = 0;
            for (size_t i = 0; i < path.Keys.size(); ++i) {
                // When all keys share one position there is no distance to divide by, so they are
                // spread evenly by index: three keys over a Time of 2 get 0, 1 and 2. A lone key
                // gets 0.
                float f = length > 0
                              ? dist[i] / length
                              : (path.Keys.size() > 1 ? static_cast<float>(i) / (path.Keys.size() - 1) : 0);
                path.Keys[i].Time = total * f;
            }
        }
        path.Duration = path.Keys.back().Time;
        // The group lasts as long as its longest path; objects on shorter paths wait at their last
        // key, because Sample holds it.
        if (path.Duration > m_duration) m_duration = path.Duration;
        m_paths.push_back(std::move(path));
    }
    if (m_paths.empty()) {
        KVR_LOG_ERROR(L"No paths in group path %s", name.c_str());
        Release();
        return 0;
    }
    m_name = name;
    return 1;
}

void CGroupPathObject::ClearObjects() {
    m_objects.clear();
}

int CGroupPathObject::AddObject(const wchar_t* pathName, CBaseGeometryObject* object) {
    if (!object || !pathName) return 0;
    // The exact pass covers all paths before case is ignored, so two names that differ only in
    // case can both be reached.
    for (size_t i = 0; i < m_paths.size(); ++i) {
        if (m_paths[i].Name == pathName) {
            m_objects.push_back(SBinding{static_cast<int>(i), object});
            return 1;
        }
    }
    for (size_t i = 0; i < m_paths.size(); ++i) {
        if (kvrcore::EqualsNoCase(m_paths[i].Name, pathName)) {
            m_objects.push_back(SBinding{static_cast<int>(i), object});
            return 1;
        }
    }
    KVR_LOG_ERROR(L"No find path %s in group path %s", pathName, m_name.c_str());
    return 0;
}

bool CGroupPathObject::Sample(int index, float time, Vec3f& position, Vec3f& direction,
                              bool& hasDirection) const {
    if (index < 0 || index >= static_cast<int>(m_paths.size())) return false;
    const std::vector<SPathKey>& keys = m_paths[index].Keys;
    // Finds the last key whose time is not after the asked time; among keys with equal times the
    // later one wins.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].Time <= time) ++i;
    const SPathKey& a = keys[i];
    // Covers a time before the first key, exactly on a key, or past the last one: the key is
    // returned unmixed.
    if (i + 1 >= keys.size() || time <= a.Time) {
        position = a.Position;
        direction = a.Direction;
        hasDirection = a.HasDirection;
        return true;
    }
    const SPathKey& b = keys[i + 1];
    float span = b.Time - a.Time;
    // Keys at times 1 and 3 sampled at 1.5 give 0.25.
    float f = span > 0 ? (time - a.Time) / span : 1.0f;
    position = a.Position + (b.Position - a.Position) * f;
    hasDirection = a.HasDirection || b.HasDirection;
    if (a.HasDirection && b.HasDirection) {
        direction = a.Direction + (b.Direction - a.Direction) * f;
        // Opposite directions cancel out halfway, for example (1, 0, 0) and (-1, 0, 0) at 0.5. The
        // nearer key's direction is used then, so that Place gets a vector it can normalize.
        if (kvrmath::Length(direction) <= 0.0f) direction = f < 0.5f ? a.Direction : b.Direction;
    } else {
        // With a direction at only one end, that direction holds for the whole segment.
        direction = a.HasDirection ? a.Direction : b.Direction;
    }
    return true;
}

void CGroupPathObject::Place(float time) {
    for (const SBinding& b : m_objects) {
        Vec3f p, d;
        bool hasDir = false;
        if (!b.Object || !Sample(b.Path, time, p, d, hasDir)) continue;
        b.Object->SetPosition3D(p);
        // A path segment without directions leaves the object's own direction untouched.
        if (hasDir) b.Object->SetDirection3D(d.Normalize());
    }
}

void CGroupPathObject::Start() {
    m_time = 0;
    m_playing = true;
    Place(0);
}

void CGroupPathObject::Update(float dt) {
    if (!m_playing) return;
    // A negative or non-finite step counts as 0, so time never runs backwards and a NaN cannot
    // stick in m_time.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    m_time += dt;
    if (m_time >= m_duration) {
        if (m_infinity && m_duration > 0) {
            // Keeps the overshoot so that the loop does not lose time: at a duration of 2, time
            // 2.3 becomes 0.3.
            m_time = std::fmod(m_time, m_duration);
        } else if (!m_infinity) {
            m_time = m_duration;
            // The final placement is made here because later updates return early once m_playing
            // is false.
            Place(m_time);
            m_playing = false;
            return;
        } else {
            // An infinite group with zero duration has nothing to wrap by; it stays at time 0 and
            // keeps playing.
            m_time = 0;
        }
    }
    Place(m_time);
}

void CGroupPathObject::Stop() {
    m_playing = false;
}

void CGroupPathObject::GoToEnd() {
    // Works on a group that is not playing too, since Place does not look at m_playing.
    m_time = m_duration;
    Place(m_time);
    m_playing = false;
}

} // namespace kvrgame
