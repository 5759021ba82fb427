#pragma once
// Doubles for the scene's modes: a game panel with an item window, a mini-game frame, an episode and
// sound managers that record what the scene asks of them, and a scene fixture with a few numbered objects.
#include <memory>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "Logic/BaseEpisod.h"
#include "MiniGame/BaseMiniGame.h"
#include "ShellInterfaces.h"
#include "unit/Levels/BackListUtil.h"
#include "unit/Levels/PanelDouble.h"

namespace backtest {

// A game panel whose item window answers what the test sets.
class CModePanel : public CPanelDouble {
public:
    bool ShowPredmetMenu(const wchar_t* item) override {
        calls.push_back(std::wstring(L"show ") + item);
        return showAnswer;
    }
    int UpdatePredmetMenu(float, kvrgame::CMouseCursor*) override { return windowAnswer; }
    void ReleaseCursorItem(int how) override { calls.push_back(L"release " + std::to_wstring(how)); }
    void StartHintEffect(const kvrgame::Vec3f& p, kvrgame::CBaseGeometryObject*, int channel) override {
        calls.push_back(L"hint " + std::to_wstring(static_cast<int>(p.x)) + L" " + std::to_wstring(channel));
    }
    std::vector<std::wstring> calls;
    bool showAnswer = true;
    int windowAnswer = 0;
};

// Installs a panel for the life of the object.
struct SPanelGuard {
    SPanelGuard() {
        g_gamePanel = std::make_unique<CModePanel>();
        panel = dynamic_cast<CModePanel*>(g_gamePanel.get());
    }
    ~SPanelGuard() { g_gamePanel.reset(); }
    CModePanel* panel = nullptr;
};

// A mini-game frame that finishes when told.
class CRecFrame : public CBaseMiniGame {
public:
    CRecFrame(kvrgame::CGameCore* core, const wchar_t* name, bool modal) : CBaseMiniGame(core), modal(modal) {
        SetName(name);
    }
    int Load(unsigned long) override {
        ++loads;
        return 1;
    }
    int OnStart() override {
        ++starts;
        return 0;
    }
    long Update(float, kvrgame::CMouseCursor*) override {
        ++updates;
        return 0;
    }
    int UnLoad(unsigned long flags) override {
        unloads.push_back(static_cast<int>(flags));
        return 1;
    }
    bool IsFinished() override { return finished; }
    void Finish() override { finished = true; }
    bool IsSolved() override { return solved; }
    bool PausesScene() override { return pauses; }
    bool IsModal() override { return modal; }
    bool modal;
    bool finished = false;
    bool solved = false;
    bool pauses = false;
    int loads = 0;
    int starts = 0;
    int updates = 0;
    std::vector<int> unloads;
};

// An episode that records the items handed to it.
class CRecEpisod : public CBaseEpisod {
public:
    void AddPredmet(const wchar_t* item, const wchar_t* source) override {
        calls.push_back(std::wstring(L"AddPredmet ") + item + L" " + source);
    }
    void SetInventoryCount(const wchar_t* item) override { calls.push_back(std::wstring(L"Count ") + item); }
    std::vector<std::wstring> calls;
};

// Sound managers that record their plays ("name volume fade flag").
class CRecEffects : public kvrgame::CGManagerSound {
public:
    CRecEffects() : kvrgame::CGManagerSound(nullptr) {}
    void Play(const wchar_t* name, float volume, float fadeIn, int flag) override {
        plays.push_back(std::wstring(name) + L" " + std::to_wstring(volume) + L" " + std::to_wstring(fadeIn) + L" " +
                        std::to_wstring(flag));
    }
    std::vector<std::wstring> plays;
};

class CRecAmbient : public kvrgame::CGManagerAmbientSound {
public:
    CRecAmbient() : kvrgame::CGManagerAmbientSound(nullptr) {}
    void Play(const wchar_t* name, float volume, float, int, float, float b) override {
        plays.push_back(std::wstring(name) + L" " + std::to_wstring(volume) + L" " + std::to_wstring(b));
    }
    void Stop(const wchar_t* name, float fade) override {
        plays.push_back(std::wstring(L"stop ") + name + L" " + std::to_wstring(fade));
    }
    std::vector<std::wstring> plays;
};

// Verb and type codes of the actions the tests build.
namespace code {
constexpr int kVisible = 0, kAdd = 2, kRun = 4, kVisibleMask = 7, kStop = 8;
constexpr int kObj = 1, kMiniGame = 4, kDialog = 5, kPredmet = 9, kCameraMove = 11, kActionE = 14, kTopText = 25,
              kAmbientSound = 26, kSound = 27, kMusik = 28, kAmbientSoundGroup = 39;
} // namespace code

inline SActionInfo Action(int verb, int kind, const wchar_t* par1, const wchar_t* par2 = L"") {
    SActionInfo a;
    a.verb = verb;
    a.kind = kind;
    a.par1 = par1;
    a.par2 = par2;
    return a;
}

// Scene "M1": S_Key with trigger TK_Key and selection model S_Key_sel, the door with T_Door, the numbered
// S_1 .. S_3 and a trigger-only T_4.
class CModeTest : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"M1", {L"S_Key", L"S_Key_sel", L"S_Door", L"S_1", L"S_2", L"S_3"}, {L"TK_Key", L"T_Door", L"T_4"});
        Logic(L"M1", R"(<Object NameModel="S_Key" TriangleModel="TK_Key"/><Object NameModel="S_Key_sel"/>
                        <Object NameModel="S_Door" TriangleModel="T_Door"/><Object NameModel="S_1"/>
                        <Object NameModel="S_2"/><Object NameModel="S_3"/><Object TriangleModel="T_4"/>)");
        ASSERT_TRUE(LoadScene(back, L"M1"));
        back.recordActions = false;
        back.Init(nullptr, nullptr);
        back.Load(1);
        back.Start(0);
    }
    CListBack back{env.core.get()};
};

} // namespace backtest
