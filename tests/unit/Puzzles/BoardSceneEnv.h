#pragma once
// A puzzle scene built in code: flat square models and trigger triangles at interface-plane points, the
// puzzle class loaded from an in-memory logic file, the events that reach it recorded, and mouse input fed
// through the input system one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVRGame/MouseCursor.h"
#include "unit/Levels/BackTestUtil.h"

namespace boardtest {

using backtest::Mat4f;
using backtest::Vec3f;

// A square of half size h on the interface plane at (x, z).
struct SSquare {
    std::wstring name;
    float x;
    float z;
    float h;
};

inline kvrcore::SModelData Square(const SSquare& s) {
    const float h = s.h;
    return gltest::Model(s.name, Mat4f::Translation(s.x, 0, s.z),
                         {gltest::Triangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {-h, 0, h}})});
}

// The puzzle class with the names of the events that reached it (phase 1 queries left out).
template <class T> class TRecorded : public T {
public:
    using T::T;
    int OnActionEvent(const wchar_t* event, int phase) override {
        if (phase != 1 && event) events.push_back(event);
        return T::OnActionEvent(event, phase);
    }
    int Count(const std::wstring& name) const {
        int n = 0;
        for (const std::wstring& e : events) n += e == name;
        return n;
    }
    std::vector<std::wstring> events;
};

class CBoardTest : public backtest::CBackTest {
protected:
    static constexpr float kDt = 0.02f;

    // "Data\Level\<base>.xml" with its models and triggers; every square becomes a scene entry.
    void Scene(const std::wstring& base, const std::vector<SSquare>& models, const std::vector<SSquare>& triggers) {
        std::vector<kvrcore::SModelData> m, t;
        std::string objects;
        for (const SSquare& s : models) {
            m.push_back(Square(s));
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(s.name) + "\"/>";
        }
        for (const SSquare& s : triggers) {
            t.push_back(Square(s));
            objects += "<Object TriangleModel=\"" + kvrcore::WideToUtf8(s.name) + "\"/>";
        }
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", m));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", t));
        Logic(base, objects);
    }
    kvrgame::CMouseCursor* Cursor() { return env.cursor.get(); }
    kvrcore::CInputSystem* Input() { return env.core->GetInput(); }
    void Point(float x, float z) { Cursor()->SetPosition3D(Vec3f(x, 0.0f, z), 1); }
    // One frame: the given button edge (or none), then the puzzle's step.
    template <class L> void Frame(L& level, int button = -1, bool down = true, float dt = kDt) {
        if (button >= 0) Input()->InjectMouseButton(button, down, 0, 0);
        Input()->Update();
        level.UpdateLevel(dt, Cursor());
    }
    // A left click at (x, z): the frame it goes down, then the frame it comes up.
    template <class L> void Click(L& level, float x, float z, float dt = kDt) {
        Point(x, z);
        Frame(level, 0, true, dt);
        Frame(level, 0, false, dt);
    }
    template <class L> void Run(L& level, float seconds, float dt = kDt) {
        for (float t = 0; t < seconds; t += dt) Frame(level, -1, true, dt);
    }
    int32_t SavedInt(CBaseBack& back, const wchar_t* name) {
        int32_t v = -99;
        back.GetSavedInt(name, v);
        return v;
    }
};

} // namespace boardtest
