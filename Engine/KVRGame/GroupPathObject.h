#pragma once
// A path group: named paths (keys with time, position and optional direction) that move scene objects
// together. A scene keeps a copy of each definition with its own list of bound objects (not owned).
// Format of the <GroupPath> element: docs/formats.md, "Path groups".
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"

class TiXmlElement;

namespace kvrgame {

class CGameCore;
class CBaseGeometryObject;

class CGroupPathObject {
public:
    using Vec3f = kvrmath::Vec3<float>;

    struct SPathKey {
        float Time = 0;
        Vec3f Position;
        bool HasDirection = false;
        Vec3f Direction;
    };
    struct SPath {
        std::wstring Name;
        std::vector<SPathKey> Keys; // times ascending, first at 0
        float Duration = 0;
    };

    CGroupPathObject();
    explicit CGroupPathObject(CGameCore* core);
    CGroupPathObject(const CGroupPathObject& other) = default;
    CGroupPathObject& operator=(const CGroupPathObject& other) = default;
    ~CGroupPathObject();

    // Reads one definition (replacing what the group held). 1, or 0 (logged) for a null element, a group
    // without paths, or a path without keys or with bad times.
    int Load(TiXmlElement* groupPath);
    void Release();

    void ClearObjects();
    // Binds an object to a named path of the definition; 1, or 0 (logged) for an unknown path or a null
    // object.
    int AddObject(const wchar_t* pathName, CBaseGeometryObject* object);
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }

    // From the start: time 0, objects placed at their first keys, playing.
    void Start();
    // Advances the playing group and moves its objects. A group that is not infinite stops playing at its
    // end (objects at their last keys); an infinite one wraps round.
    void Update(float dt);
    // Stops where it is.
    void Stop();
    // Objects to their last keys; stops.
    void GoToEnd();

    int IsPlaying() const { return m_playing ? 1 : 0; }
    bool IsInfinity() const { return m_infinity; }
    float GetTime() const { return m_time; }
    float GetDuration() const { return m_duration; }
    const std::wstring& GetName() const { return m_name; }
    const std::vector<SPath>& GetPaths() const { return m_paths; }
    // Position (and direction when the path has them) of a path at a time; false for a bad index.
    bool Sample(int path, float time, Vec3f& position, Vec3f& direction, bool& hasDirection) const;

    static constexpr int kMaxPaths = 256;
    static constexpr int kMaxKeys = 65536;

private:
    void Place(float time);

    struct SBinding {
        int Path = -1;
        CBaseGeometryObject* Object = nullptr;
    };
    CGameCore* m_core = nullptr;
    std::wstring m_name;
    std::vector<SPath> m_paths;
    std::vector<SBinding> m_objects;
    float m_duration = 0;
    float m_time = 0;
    bool m_infinity = false;
    bool m_playing = false;
};

} // namespace kvrgame
