#pragma once
// Doubles of the objects the logic creates through its factory table: each records its calls in the shell
// tests' journal as "<name>.<operation>".
#include <deque>
#include <string>
#include <vector>

#include "Cutscenes/BaseRolik.h"
#include "KVRCore/RenderSystem.h"
#include "Game.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"
#include "unit/Shell/ShellDoubles.h"

namespace logictest {

using shelltest::Journal;

// What the next episodes answer.
struct SEpisodeScript {
    // The defaults describe an episode where everything succeeds, so a test sets only the answer
    // it wants to go wrong.
    bool init = true;
    bool restore = true;
    bool start = true;
    int debugCommand = 0;
    // Answers of Update in turn; 0 once they are used up.
    std::deque<int> updates;
};

// Deletion is journalled as well as counted, so a test can check its place among the other calls.
class CEpisodeDouble : public CBaseEpisod {
public:
    // The script is held by reference and must outlive the episode's calls. A test can change the
    // answers after the episode exists, and episodes sharing a script draw from the same queue of
    // updates.
    explicit CEpisodeDouble(SEpisodeScript& script) : script(script) { ++Alive(); }
    ~CEpisodeDouble() override {
        --Alive();
        Journal().Add("episode.delete");
    }
    static int& Alive() {
        static int n = 0;
        return n;
    }
    bool Init() override { return Call("Init", script.init); }
    bool Restore() override { return Call("Restore", script.restore); }
    bool Start() override { return Call("Start", script.start); }
    void Stop() override { Journal().Add("episode.Stop"); }
    int Update(float, kvrgame::CMouseCursor*) override {
        Journal().Add("episode.Update");
        // With updates {2}, the first call answers 2 and later ones 0, which keeps the episode
        // playing.
        if (script.updates.empty()) return 0;
        int r = script.updates.front();
        script.updates.pop_front();
        return r;
    }
    void UpdatePaused(float) override { Journal().Add("episode.UpdatePaused"); }
    void Pause() override { Journal().Add("episode.Pause"); }
    void Resume() override { Journal().Add("episode.Resume"); }
    void Render() override { Journal().Add("episode.Render"); }
    void FadeOutSounds() override { Journal().Add("episode.FadeOutSounds"); }
    void SaveState() override { Journal().Add("episode.SaveState"); }
    int DebugCommand(const std::vector<std::wstring>& words) override {
        // Only the first word is recorded, so the list must not be empty.
        Journal().Add("episode.DebugCommand(" + kvrcore::WideToUtf8(words[0]) + ")");
        return script.debugCommand;
    }

private:
    bool Call(const char* op, bool result) {
        Journal().Add(std::string("episode.") + op);
        return result;
    }
    SEpisodeScript& script;
};

class CRolikDouble : public CBaseRolik {
public:
    CRolikDouble(const wchar_t* name, int prepare = 1, int start = 0, int hideOnLevel = 0)
        : CBaseRolik(nullptr, name, L"file.xml"), prepareResult(prepare), startResult(start) {
        // The parameter hides the base member of the same name, so this-> is needed for the value
        // to reach the object.
        this->hideOnLevel = hideOnLevel;
    }
    int prepareResult;
    int startResult;
    bool finished = false;
    // The depth test seen while drawing (-1: no render system).
    int zWhileDrawn = -1;

    // Sets the base's flag without a Load call, so the journal stays empty while the logic sees a
    // loaded cut-scene.
    void SetLoaded(int value) { loaded = value; }
    // The comma operator journals the call first and then yields the answer; the methods below use
    // the same form.
    int Load(unsigned long) override { return Add("Load"), 1; }
    int UnLoad(unsigned long) override { return Add("UnLoad"), 1; }
    int Prepare(unsigned long) override { return Add("Prepare"), prepareResult; }
    int Start() override { return Add("Start"), startResult; }
    long Update(float, kvrgame::CMouseCursor*) override { return Add("Update"), 0; }
    long Render() override {
        Add("Render");
        // Taken during the draw because the state may be different once Render has returned.
        if (g_renderSystem) zWhileDrawn = g_renderSystem->GetZEnable();
        return 0;
    }
    bool IsFinished() const override { return finished; }
    void UnPause() override { Add("UnPause"); }
    void StopRolik(int withSounds) override { Add("StopRolik(" + std::to_string(withSounds) + ")"); }

private:
    // The name is read at each call, giving lines such as "rolik.r_plain.Start".
    void Add(const std::string& op) { Journal().Add("rolik." + kvrcore::WideToUtf8(GetName()) + "." + op); }
};

class CMiniGameDouble : public CBaseMiniGame {
public:
    explicit CMiniGameDouble(const wchar_t* name, int init = 1) : CBaseMiniGame(nullptr), initResult(init) {
        SetName(name);
        ++Alive();
    }
    ~CMiniGameDouble() override { --Alive(); }
    // The counter is a local static so that it can live in a header without a separate definition.
    static int& Alive() {
        static int n = 0;
        return n;
    }
    int initResult;
    bool finished = false;
    int Init(int) override { return Add("Init"), initResult; }
    int Load(unsigned long) override { return Add("Load"), 1; }
    int UnLoad(unsigned long) override { return Add("UnLoad"), 1; }
    int OnStart() override { return Add("OnStart"), 0; }
    long Update(float, kvrgame::CMouseCursor*) override { return Add("Update"), 0; }
    long Render() override { return Add("Render"), 0; }
    bool IsFinished() override { return finished; }
    void Finish() override { Add("Finish"); }

private:
    void Add(const std::string& op) { Journal().Add("mini." + kvrcore::WideToUtf8(GetName()) + "." + op); }
};

// Levels and regions differ only in the base class. Each base gives its own instantiation and so
// its own Alive counter: creating a region does not change the count of levels.
template <class Base> class CSceneDouble : public Base {
public:
    explicit CSceneDouble(bool load = true) : Base(nullptr), loadResult(load) { ++Alive(); }
    ~CSceneDouble() override { --Alive(); }
    static int& Alive() {
        static int n = 0;
        return n;
    }
    bool loadResult;
    std::wstring loadedFile;
    // Keeps the last file asked for and loads nothing. The pointer must not be null, since it is
    // assigned to a string.
    bool LoadBack(const wchar_t* file) override {
        loadedFile = file;
        return loadResult;
    }
};

class CLevelDouble : public CSceneDouble<CBaseLevel> {
public:
    using CSceneDouble::CSceneDouble;
    void EndEpisode(const wchar_t* episode) override { Add("EndEpisode", episode); }
    void UndoEpisode(const wchar_t* episode) override { Add("UndoEpisode", episode); }

private:
    // Scene and episode both appear in the line, as in "level.Back_A.xml.EndEpisode(Ep)", so a
    // call on the wrong level or for the wrong episode shows up.
    void Add(const char* op, const wchar_t* episode) {
        Journal().Add("level." + kvrcore::WideToUtf8(GetName()) + "." + op + "(" + kvrcore::WideToUtf8(episode) +
                      ")");
    }
};

using CRegionDouble = CSceneDouble<CBaseRegion>;

} // namespace logictest
