#pragma once
// Helpers of the scene tests: a game core, a small scene held in memory (logic file, models, triggers),
// engine objects that record what the scene asks of them, and a scene that records its calls into the
// operations other parts of the scene build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Levels/BaseBack.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Logic/LogicTestUtil.h"

namespace backtest {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

// What recording objects were asked, in order ("Render A", "Load A", ...).
inline std::vector<std::wstring>& CallLog() {
    static std::vector<std::wstring> log;
    return log;
}

// An engine object that records its Render, Load and UnLoad calls.
class CRecObject : public kvrgame::CBaseGeometryObject {
public:
    CRecObject(kvrgame::CGameCore* core, std::wstring tag) : kvrgame::CBaseGeometryObject(core), tag(std::move(tag)) {}
    long Render() override {
        CallLog().push_back(L"Render " + tag);
        return 0;
    }
    int Load(unsigned long) override {
        ++loads;
        return 1;
    }
    using kvrgame::CBaseGeometryObject::Load;
    int UnLoad(unsigned long) override {
        ++unloads;
        return 1;
    }
    std::wstring tag;
    int loads = 0;
    int unloads = 0;
};

// A scene that records the calls into the operations of glints, highlights, alpha lists and scripts.
class CRecBack : public CBaseBack {
public:
    using CBaseBack::CBaseBack;
    void HighlightFound(int index, int kind) override { Add(L"HighlightFound", index, kind); }
    void RemoveGlints(int index, int kind) override { Add(L"RemoveGlints", index, kind); }
    void AddHighlight(int key, int model) override { Add(L"AddHighlight", key, model); }
    void RemoveHighlight(int key) override { Add(L"RemoveHighlight", key, 0); }
    void RenderHighlighted(kvrgame::CBaseGeometryObject*) override { calls.push_back(L"RenderHighlighted"); }
    void SetHighlightsAlpha(float) override {}
    void SetCameraObjectsAlpha(float) override {}
    void AnimateAlpha(int index, const wchar_t* spec) override {
        calls.push_back(L"AnimateAlpha " + std::to_wstring(index) + L" " + spec);
    }
    void SetListAlpha(const wchar_t* kind, const wchar_t* key, const wchar_t* name) override {
        calls.push_back(std::wstring(L"SetListAlpha ") + kind + L" " + key + L" " + name);
    }
    int RunActionList(const wchar_t* name, int, const SActionInfo*, int) override {
        calls.push_back(std::wstring(L"Run ") + name);
        return 1;
    }
    int LoadAnimObjects(const wchar_t* animFile, const wchar_t* renderModelFile) override {
        ++animLoads;
        return CBaseBack::LoadAnimObjects(animFile, renderModelFile);
    }
    int LoadFormObjects(const wchar_t* formFile, const wchar_t* model, const wchar_t* trigger) override {
        ++formLoads;
        return CBaseBack::LoadFormObjects(formFile, model, trigger);
    }
    void Add(const wchar_t* what, int a, int b) {
        calls.push_back(std::wstring(what) + L" " + std::to_wstring(a) + L" " + std::to_wstring(b));
    }
    SBackRenderObject& Entry(const wchar_t* name) { return entries.at(static_cast<size_t>(FindEntry(name))); }
    std::vector<std::wstring> calls;
    int animLoads = 0;
    int formLoads = 0;
};

// A flat square model of half size h at x.
inline kvrcore::SModelData Square(const std::wstring& name, float x, float h = 10.0f) {
    return gltest::Model(name, Mat4f::Translation(x, 0, 0),
                         {gltest::Triangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {-h, 0, h}})});
}

// The game core, the profile and the in-memory files of the scene tests.
class CBackTest : public ::testing::Test {
protected:
    // The core exists before the fixtures' scene members are built.
    CBackTest() : ready(env.Init(1024, 768, false)) {}
    void SetUp() override {
        ASSERT_TRUE(ready);
        g_profile = CPlayerProfile();
        g_hideFlag = 0;
        CallLog().clear();
    }
    void TearDown() override {
        g_profile = CPlayerProfile();
        g_hideFlag = 0;
    }
    // Model and trigger files "Data\Models\<base>.KVRM" / ".KVRT" with the named squares.
    void Models(const std::wstring& base, const std::vector<std::wstring>& models,
                const std::vector<std::wstring>& triggers) {
        std::vector<kvrcore::SModelData> m, t;
        float x = 0;
        for (const auto& n : models) m.push_back(Square(n, x += 30));
        for (const auto& n : triggers) t.push_back(Square(n, x += 30));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", m));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", t));
    }
    // A logic file "Data\Level\<base>.xml" with the given RenderObject and Info contents.
    void Logic(const std::wstring& base, const std::string& objects, const std::string& info = "") {
        const std::string b = kvrcore::WideToUtf8(base);
        files.Add(L"Data\\Level\\" + base + L".xml",
                  "<Level FileRender=\"Data\\Models\\" + b + ".KVRM\" FileTriangle=\"Data\\Models\\" + b +
                      ".KVRT\"><RenderObject>" + objects + "</RenderObject><Info>" + info + "</Info></Level>");
    }
    // LoadBack of "Data\Level\<base>.xml" into back, named as the logic names scenes.
    bool LoadScene(CBaseBack& back, const std::wstring& base) {
        const bool ok = back.LoadBack((L"Data\\Level\\" + base + L".xml").c_str());
        back.SetName(base + L".xml");
        return ok;
    }

    gltest::CEnv env;
    bool ready;
    logictest::CMemoryFiles files;
};

} // namespace backtest
