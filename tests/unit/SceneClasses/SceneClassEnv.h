#pragma once
// Helpers of the scene-class tests: a game core with input, a seeded program generator, the classes with
// their fired events recorded, and engine objects put straight into a scene's table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"

namespace scenetest {

using Vec3f = kvrmath::Vec3<float>;

// The events a spy scene fired, in order.
struct SFiredLog {
    virtual ~SFiredLog() = default;
    int Count(const std::wstring& name) const {
        int n = 0;
        for (const std::wstring& f : fired) n += f == name;
        return n;
    }
    std::vector<std::wstring> fired;
};

// A scene class whose fired events are recorded (lists are not run) and whose objects are enabled as the
// test says.
template <class T> class TSpy : public T, public SFiredLog {
public:
    using T::T;
    int FireEvent(const wchar_t* name, int, const SActionInfo*, int) override {
        fired.push_back(name);
        return 1;
    }
    bool IsObjectEnabled(const wchar_t* name) override { return enabled.count(name) > 0; }
    std::set<std::wstring> enabled;
};

// Puts an object into the scene's table under a model name (and a trigger name); the scene owns it.
inline int AddObject(CBaseBack& back, const std::wstring& name, kvrgame::CBaseGeometryObject* object,
                     const std::wstring& trigger = L"") {
    SBackRenderObject e;
    e.object = object;
    e.nameModel = name;
    e.nameTriangle = trigger;
    back.entries.push_back(e);
    const int index = static_cast<int>(back.entries.size()) - 1;
    back.modelNames[name] = index;
    if (!trigger.empty()) back.triangleNames[trigger] = index;
    return index;
}

// A static model that records where it stood and how strong it was drawn.
class CDrawnModel : public kvrgame::CStaticObject3D {
public:
    explicit CDrawnModel(kvrgame::CGameCore* core) : kvrgame::CStaticObject3D(core) {}
    long Render() override {
        positions.push_back(GetPosition3D());
        alphas.push_back(GetAlpha());
        return 0;
    }
    std::vector<Vec3f> positions;
    std::vector<float> alphas;
};

// The core with input, the globals the classes read, a fresh profile and the generator seeded with 1.
class CSceneClassTest : public ::testing::Test {
protected:
    CSceneClassTest() : ready(env.Init(1024, 768, false)) {}
    void SetUp() override {
        ASSERT_TRUE(ready);
        g_gameCore = env.core.get();
        g_inputSystem = env.core->GetInput();
        g_profile = CPlayerProfile();
        kvrcore::GameRandom().SeedRand(1);
    }
    void TearDown() override {
        g_profile = CPlayerProfile();
        g_gameCore = nullptr;
        g_inputSystem = nullptr;
    }
    // One input frame with a button pressed (and released) at the window's centre.
    void Press(int button) {
        env.Frame({[button](kvrcore::CInputSystem& in) {
            in.InjectMouseButton(button, true, 512, 384);
            in.InjectMouseButton(button, false, 512, 384);
        }});
    }
    void NoInput() { env.Frame({}); }

    gltest::CEnv env;
    bool ready;
};

} // namespace scenetest
