#pragma once
// Doubles of the click tests: a game panel, an owner episode and a scene that write what they are asked into
// one shared log, so the order of lists, vetoes and outcomes can be compared in one go; and a fixture that
// builds a small scene with triggers placed where the tests point the cursor.
#include <map>
#include <memory>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRGame/Camera.h"
#include "Logic/BaseEpisod.h"
#include "unit/Levels/BackTestUtil.h"
#include "unit/Levels/PanelDouble.h"

namespace backtest {

using CallList = std::vector<std::wstring>;

// The interface camera as the game sets it up: the window point (512, 384) is world (0, 0).
inline std::unique_ptr<kvrgame::CCamera> MakeDesignCamera(kvrgame::CGameCore* core) {
    auto camera = std::make_unique<kvrgame::CCamera>(core);
    camera->SetProjectionType(0);
    camera->SetFovX(1024.0f);
    camera->SetFovY(768.0f);
    camera->SetFar(1110.0f);
    camera->SetNear(0.1f);
    camera->SetPosition3D({0.0f, 1010.0f, 0.0f});
    camera->SetDirection3D({0.0f, -1.0f, 0.0f});
    camera->SetUp3D({0.0f, 0.0f, 1.0f});
    camera->Update(0.0f, nullptr);
    return camera;
}

// A hidden-object panel with a mode, a held item and a point it claims.
class CClickPanel : public CPanelDouble {
public:
    explicit CClickPanel(CallList& log) : log(log) {}
    int GetPanelMode() override { return mode; }
    bool IsPointOverPanel(kvrgame::CMouseCursor*) override { return overPanel; }
    void SetCursorMode(int m, kvrgame::CBaseGeometryObject*, kvrgame::CBaseGeometryObject*) override {
        log.push_back(L"panel mode " + std::to_wstring(m));
    }
    std::wstring GetCursorItemName() override { return held; }
    void TakeItemToCursor(const wchar_t* item, kvrgame::CBaseGeometryObject* model) override {
        log.push_back(std::wstring(L"panel take ") + item + (model ? L" model" : L" none"));
        held = item;
    }
    void ReleaseCursorItem(int how) override {
        log.push_back(L"panel release " + std::to_wstring(how));
        held.clear();
    }
    int AddSimpleObject(const wchar_t* item, const wchar_t*, int, int) override {
        log.push_back(std::wstring(L"panel add ") + item);
        return 1;
    }
    CallList& log;
    int mode = 1;
    bool overPanel = false;
    std::wstring held;
};

// An owner episode whose events answer 1 unless told otherwise; done tasks and found pieces go into the
// story state.
class CClickEpisod : public CBaseEpisod {
public:
    explicit CClickEpisod(CallList& log) : log(log) {}
    int FireEvent(const wchar_t* name, int phase, const SActionInfo*, int) override {
        log.push_back(std::wstring(L"episode ") + name + L" " + std::to_wstring(phase));
        auto it = answers.find(name);
        return it == answers.end() ? 1 : it->second;
    }
    void CompleteSimpleTask(const wchar_t* list, const wchar_t* item) override {
        log.push_back(std::wstring(L"complete ") + list + L" " + item);
        g_logicSave.SetListItemState(list, item, 3);
    }
    bool FindPiece(const wchar_t* list, const wchar_t* item, int piece, kvrgame::CBaseGeometryObject* object) override {
        log.push_back(std::wstring(L"piece ") + list + L" " + item + L" " + std::to_wstring(piece) +
                      (object ? L" model" : L" none"));
        g_logicSave.DeactivatePiece(list, item, piece);
        return true;
    }
    void AddPredmet(const wchar_t* item, const wchar_t*) override { log.push_back(std::wstring(L"predmet ") + item); }
    void SetInventoryCount(const wchar_t* item) override { log.push_back(std::wstring(L"count ") + item); }
    void MarkTasksChanged() override {}
    CallList& log;
    std::map<std::wstring, int> answers;
};

// A scene whose lists answer 1 unless told otherwise and that logs the lists and the operations of the
// glint and sound half it calls.
class CClickBack : public CBaseBack {
public:
    CClickBack(kvrgame::CGameCore* core, CallList& log) : CBaseBack(core), log(log) {}
    int RunActionList(const wchar_t* name, int phase, const SActionInfo*, int) override {
        log.push_back(std::wstring(L"list ") + name + (phase ? L" " + std::to_wstring(phase) : L""));
        auto it = answers.find(name);
        return it == answers.end() ? 1 : it->second;
    }
    void LightHighlight(int key) override { log.push_back(L"light " + std::to_wstring(key)); }
    void RemoveGlints(int index, int) override { log.push_back(L"glints off " + std::to_wstring(index)); }
    void RemoveHighlight(int key) override { log.push_back(L"highlight off " + std::to_wstring(key)); }
    void AddHighlight(int key, int model) override {
        log.push_back(L"highlight " + std::to_wstring(key) + L" " + std::to_wstring(model));
    }
    void HighlightFound(int index, int kind) override {
        log.push_back(L"glint " + std::to_wstring(index) + L" " + std::to_wstring(kind));
    }
    void PlaySound(const wchar_t* name, float, float, int) override { log.push_back(std::wstring(L"sound ") + name); }
    void ShowGameText(const wchar_t* key) override { log.push_back(std::wstring(L"text ") + key); }
    void ShowTipText(const wchar_t* item) override { log.push_back(std::wstring(L"tip ") + item); }
    void AddOverlayParticles(unsigned index, int, int) override { log.push_back(L"particles " + std::to_wstring(index)); }
    void AnimateAlpha(int index, const wchar_t* spec) override {
        log.push_back(L"alpha " + std::to_wstring(index) + L" " + spec);
    }
    void SetListAlpha(const wchar_t* kind, const wchar_t* key, const wchar_t* name) override {
        log.push_back(std::wstring(L"list alpha ") + kind + L" " + key + L" " + name);
        CBaseBack::SetListAlpha(kind, key, name);
    }
    SBackRenderObject& Entry(const wchar_t* name) { return entries.at(static_cast<size_t>(FindEntry(name))); }
    CallList& log;
    std::map<std::wstring, int> answers;
};

// A flat square of half size h at world (x, y, z): picked around (x, z) with depth y.
inline kvrcore::SModelData Pad(const std::wstring& name, float x, float z, float y, float h = 10.0f) {
    return gltest::Model(name, Mat4f::Translation(x, y, z),
                         {gltest::Triangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {-h, 0, h}})});
}

// One object of a click scene: its model name, its trigger (placed at x, z with depth y; none when empty).
struct SPadSpec {
    std::wstring model;
    std::wstring trigger;
    float x = 0.0f, z = 0.0f, y = 0.0f;
};

// The click tests' scene, camera, panel and episode. The cursor's window point (512, 384) is world (0, 0).
class CClickTest : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        g_camera = MakeDesignCamera(env.core.get());
        g_logicSave = SLogicSaveInfo();
    }
    void TearDown() override {
        g_gamePanel.reset();
        g_camera.reset();
        g_logicSave = SLogicSaveInfo();
        CBackTest::TearDown();
    }
    // Writes and loads scene "<base>" with the objects (every entry open and pickable) and the Info text.
    void Build(const std::wstring& base, const std::vector<SPadSpec>& pads, const std::string& info) {
        std::vector<kvrcore::SModelData> models, triggers;
        std::string objects;
        for (const SPadSpec& p : pads) {
            models.push_back(Pad(p.model, p.x, p.z, p.y));
            if (!p.trigger.empty()) triggers.push_back(Pad(p.trigger, p.x, p.z, p.y));
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(p.model) + "\" TriangleModel=\"" +
                       kvrcore::WideToUtf8(p.trigger) + "\"/>";
        }
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", models));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", triggers));
        Logic(base, objects, info);
        ASSERT_TRUE(LoadScene(back, base));
        for (SBackRenderObject& e : back.entries) {
            e.enabled = 1;
            e.interactive = 1;
            e.pickState = 1;
        }
    }
    CClickPanel* UsePanel() {
        auto panel = std::make_unique<CClickPanel>(log);
        CClickPanel* p = panel.get();
        g_gamePanel = std::move(panel);
        return p;
    }
    // One frame of input with the cursor at a window point, then the scene's cursor pass.
    void Frame(int x, int y, bool click, float dt = 0.02f, int suppress = 0) {
        std::vector<gltest::CEnv::Event> events{gltest::CEnv::Motion(x, y)};
        if (click) events.push_back(gltest::CEnv::Button(true, x, y));
        env.Frame(events);
        env.cursor->UpdatePosition();
        back.UpdateCursor(dt, env.cursor.get(), suppress);
        if (click) env.Frame({gltest::CEnv::Button(false, x, y)});
    }

    CallList log;
    CClickEpisod episode{log};
    CClickBack back{env.core.get(), log};
};

} // namespace backtest
