// Frame times of the whole program on the sample data, at 1024 x 768 (the offscreen video driver unless the
// environment names another): the start-up to the first frame of the main menu, against the loading bar's
// default of 5 s, and for each scene of the sample story the mean and the worst frame (update and render),
// against the 16.7 ms of a frame at 60 frames a second. The start-up is also given up to the end of the
// loading alone: the logos then still play their own fixed times, and the menu its passage. The program
// starts as WinMain starts it, in a fresh per-user folder holding "game.ini" and one player; the scenes are
// entered with the console's commands and the frames advance by a fixed step of 1/60 s. Frame pacing is off,
// so no frame waits for the next one.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "WinMain.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kStartupBudgetS = 5.0;
// Frames after a scene is on screen before the measured ones (its first frames load and start sounds).
constexpr int kWarmFrames = 30;
constexpr int kMeasuredFrames = 240;
// How long the start-up may take to the main menu (its logos and loading screen included), and a scene to
// come on screen after its command, in real time: parts of the loading run beside the frames, so that a
// loaded machine takes more frames for them.
constexpr std::chrono::seconds kStartLimit{300};
constexpr std::chrono::seconds kEnterLimit{120};
// Tutorial bubbles closed in a row before a scene is left (each may open the next).
constexpr int kMaxBubbles = 16;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The program, started in a private per-user folder; one at a time.
class CProgram {
public:
    ~CProgram() { Stop(); }

    // Start-up as WinMain does it, up to the first drawn frame of the main menu; the seconds it took, or a
    // negative value on failure.
    double Start() {
        Stop();
        // A run may leave another working folder behind.
        if (::chdir(KVR_GAMEDATA_DIR) != 0 || !PrepareUserFolder()) return -1.0;
        const Clock::time_point t0 = Clock::now();
        g_startup = 1;
        g_closePosted = 0;
        g_startDir = kvrplatform::GetCurrentDir();
        if (!g_config.LoadFromXml(kConfigFileName)) return -1.0;
        g_userDataDir = m_userDir;
        kvrcore::InitDebugSystem(kvrplatform::JoinPath(g_userDataDir, L"log.html").c_str());
        kvrsound::InitDebugSystemSound(kvrplatform::JoinPath(g_userDataDir, L"soundlog.html").c_str());
        kvrvideo::InitDebugSystemVideo(kvrplatform::JoinPath(g_userDataDir, L"videolog.html").c_str());
        m_app = std::make_unique<CGameApp>();
        if (!m_app->Init(L"game.ini") || !m_app->InitGame()) return -1.0;
        g_startup = 0;
        if (!m_app->GetGame()->Start()) return -1.0;
        m_loadedS = std::chrono::duration<double>(Clock::now() - t0).count();
        while (Clock::now() - t0 < kStartLimit) {
            const bool menu = g_screen == SCREEN_MAIN_MENU; // this frame draws it
            if (!Frame()) return -1.0;
            if (menu) return std::chrono::duration<double>(Clock::now() - t0).count();
        }
        return -1.0;
    }

    // The game entered from the main menu at the first episode; false when it did not get to a scene.
    bool EnterGame() {
        if (!m_app || g_screen != SCREEN_MAIN_MENU) return false;
        g_profile.resumeStep = L"Step_002";
        g_profile.logicSave = SLogicSaveInfo();
        g_nextScreen = SCREEN_GAME;
        return Until([] { return Episode() && Episode()->GetState() == CBaseEpisod::STATE_SCENE; });
    }

    // The scene of that file on screen, by the console's commands (the episode holding it first, when that
    // is another); false when it does not come.
    bool EnterScene(const std::wstring& file) {
        if (Scene(file)) return true;
        if (!Episode() && !EnterGame()) return false;
        CLogic* logic = Logic();
        if (!logic) return false;
        const std::wstring stem = kvrcore::ToLowerFolded(file.substr(0, file.size() - 4));
        const std::wstring episode = EpisodeOf(*logic, L"a_open_back_" + stem);
        if (episode.empty()) return false;
        if (logic->currentEpisodeName != episode) {
            logic->ExecuteCommand(L"episod " + episode, true);
            if (!Until([&episode] {
                    return Logic()->currentEpisodeName == episode && Episode() &&
                           Episode()->GetState() == CBaseEpisod::STATE_SCENE;
                }))
                return false;
        }
        // A tutorial bubble that is up holds back every other event of its scene until the player does what
        // it asks, the console's jump included: close it (and any that follows) as its box closes.
        if (!CloseTutorialBubbles()) return Why(file, "a tutorial bubble stayed up");
        logic->ExecuteCommand(stem, true);
        if (Until([this, &file] { return Scene(file) != nullptr; })) return true;
        return Why(file, "the command did not take");
    }

    // Seconds of the last start spent before the loading finished (window, loading screen and all game
    // data), without the logos' and the menu passage's own times that follow it.
    double LoadedSeconds() const { return m_loadedS; }

    // Why the last scene did not come, with the scene that was on screen and the mode in front of it.
    const std::string& LastFailure() const { return m_why; }

    // Closes the tutorial bubbles of the scene on screen, one a frame; false when one stays up.
    bool CloseTutorialBubbles() {
        for (int i = 0; i < kMaxBubbles; ++i) {
            CBaseEpisod* e = Episode();
            CBaseLevel* scene = e && e->GetState() == CBaseEpisod::STATE_SCENE ? e->currentBack : nullptr;
            if (!scene || !scene->IsHintMode()) return true;
            scene->CloseHintMode();
            if (!Frame()) return false;
        }
        return false;
    }

    // One frame as the program's loop runs it; its update and render time goes to *took.
    bool Frame(Clock::duration* took = nullptr) {
        kvrcore::CWindowSystem* window = m_app->GetCore()->GetWindow();
        if (!window || window->PeekMessageWindow() == 3) return false;
        const Clock::time_point t0 = Clock::now();
        if (kvrcore::CInputSystem* input = m_app->GetCore()->GetInput()) input->Update();
        if (!m_app->Update(kStep)) return false;
        g_deviceResult = DEVICE_RESULT_OK;
        if (g_deviceRequest == DEVICE_REQUEST_NONE && !m_app->Render(kStep)) return false;
        if (took) *took = Clock::now() - t0;
        return m_app->CarryOutDeviceRequest();
    }

    bool Running() const { return m_app != nullptr; }
    CBaseLevel* Scene(const std::wstring& file) const {
        CBaseEpisod* e = Episode();
        if (!e || e->GetState() != CBaseEpisod::STATE_SCENE || !e->currentBack) return nullptr;
        return e->currentBack->GetName() == file ? e->currentBack : nullptr;
    }

    void Stop() {
        if (!m_app) return;
        g_closePosted = 1; // no exit dialog: the program goes away at once
        m_app->ReleaseGame();
        m_app->Release();
        m_app.reset();
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
        kvrcore::ReleaseDebugSystem();
        kvrsound::SoundLog().Close();
        kvrvideo::VideoLog().Close();
    }

    void RemoveFolders() {
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }

private:
    static CLogic* Logic() { return dynamic_cast<CLogic*>(g_logic.get()); }
    static CBaseEpisod* Episode() {
        CLogic* l = Logic();
        return l && l->mode == LOGIC_MODE_EPISODE ? l->episode : nullptr;
    }
    template <class F> bool Until(F done) {
        for (const Clock::time_point t0 = Clock::now(); Clock::now() - t0 < kEnterLimit;) {
            if (done()) return true;
            if (!Frame()) {
                m_frameEnded = true;
                return false;
            }
        }
        return done();
    }
    bool Why(const std::wstring& file, const char* what) {
        CBaseEpisod* e = Episode();
        const CBaseLevel* on = e ? e->currentBack : nullptr;
        m_why =
            kvrcore::WideToUtf8(file) + ": " + what + " (on screen: " +
            (on ? kvrcore::WideToUtf8(on->GetName()) + ", mode " + std::to_string(on->GetActiveMode())
                : std::string("no scene")) +
            ", episode state " + (e ? std::to_string(e->GetState()) : std::string("none")) +
            (m_frameEnded ? ", the frame loop ended" : "") +
            // These menus stop the story's frames while they are up.
            (g_selectDifficultyMenu && g_selectDifficultyMenu->GetVisible() ? ", the difficulty menu is up"
                                                                            : "") +
            (g_extrasMenu && g_extrasMenu->GetVisible() ? ", the extras menu is up" : "") +
            (g_allMorphMenu && g_allMorphMenu->GetVisible() ? ", the morph menu is up" : "") + ")";
        m_frameEnded = false;
        return false;
    }
    // The episode whose lists hold the scene's console list.
    static std::wstring EpisodeOf(CLogic& logic, const std::wstring& list) {
        for (auto& [name, info] : logic.episodes) {
            SNamedActionList* found = nullptr;
            if (info.state.actionTable.FindTableEntry(list.c_str(), found)) return name;
        }
        return L"";
    }

    // A fresh per-user folder (through XDG_DATA_HOME) with a windowed "game.ini" and the player Anna, who
    // has chosen her difficulty.
    bool PrepareUserFolder() {
        if (m_root.empty()) {
            char tmpl[] = "/tmp/kvr_bench_frame_XXXXXX";
            if (!::mkdtemp(tmpl)) return false;
            m_root = tmpl;
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root / "xdg", ec);
        ::setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
        if (!g_config.LoadFromXml(kConfigFileName)) return false;
        m_userDir = BuildUserDataDir(kvrplatform::AppDataDir(), g_config.saveDir).path;
        g_config.Clear();
        if (m_userDir.empty()) return false;
        {
            std::ofstream ini(std::filesystem::path(m_userDir) / "game.ini", std::ios::binary);
            ini << "[Video]\nFullScreen=0\nWidth=1024\nHeight=768\n";
            if (!ini) return false;
        }
        CPlayerProfile anna;
        anna.name = L"Anna";
        anna.videoWidth = 1024;
        anna.videoHeight = 768;
        anna.playMode = 1;
        // Without a difficulty the first scene asks for one, and its menu stops the story's frames.
        anna.difficulty = 1;
        CProfileManager manager;
        manager.SetBaseFolder(m_userDir);
        manager.SaveUser(anna);
        return true;
    }

    std::unique_ptr<CGameApp> m_app;
    std::filesystem::path m_root;
    std::wstring m_userDir;
    std::string m_why;
    double m_loadedS = -1.0;
    bool m_frameEnded = false;
};

CProgram& Program() {
    static CProgram p;
    return p;
}

struct SSceneResult {
    std::string scene;
    double meanMs = -1.0, worstMs = -1.0;
};
std::vector<SSceneResult>& SceneResults() {
    static std::vector<SSceneResult> r;
    return r;
}
double g_startupS = -1.0;
double g_loadingS = -1.0;

void BM_StartupToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        const double s = Program().Start();
        if (s < 0) {
            state.SkipWithError("the program did not reach the main menu");
            return;
        }
        state.SetIterationTime(s);
        g_startupS = s;
        g_loadingS = Program().LoadedSeconds();
    }
    state.counters["budget_s"] = kStartupBudgetS;
    state.counters["of_budget"] = g_startupS / kStartupBudgetS;
    state.counters["loading_s"] = g_loadingS;
    state.counters["loading_of_budget"] = g_loadingS / kStartupBudgetS;
}

void BM_SceneFrame(benchmark::State& state, const std::wstring& file) {
    CProgram& p = Program();
    if (!p.Running() && p.Start() < 0) {
        state.SkipWithError("the program did not start");
        return;
    }
    // When the command does not bring the scene from the one on screen, a fresh program tries once more.
    bool entered = p.EnterScene(file);
    if (!entered) {
        std::fprintf(stderr, "%s; trying in a fresh program\n", p.LastFailure().c_str());
        entered = p.Start() >= 0 && p.EnterScene(file);
    }
    if (!entered) {
        p.Stop(); // the next scene starts from a fresh program
        state.SkipWithError(("the scene did not come on screen: " + p.LastFailure()).c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i)
        if (!p.Frame()) {
            state.SkipWithError("the frame loop ended");
            return;
        }
    double sum = 0.0, worst = 0.0;
    int64_t n = 0;
    for (auto _ : state) {
        Clock::duration took{};
        if (!p.Frame(&took)) {
            state.SkipWithError("the frame loop ended");
            return;
        }
        const double ms = Ms(took);
        state.SetIterationTime(ms / 1000.0);
        sum += ms;
        worst = std::max(worst, ms);
        ++n;
    }
    const double mean = n ? sum / static_cast<double>(n) : 0.0;
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    state.counters["mean_of_budget"] = mean / kFrameBudgetMs;
    state.counters["worst_of_budget"] = worst / kFrameBudgetMs;
    SceneResults().push_back({kvrcore::WideToUtf8(file), mean, worst});
}

// The scenes of the sample story, in the order of the scene list.
std::vector<std::wstring> SampleScenes() {
    std::ifstream in("Data/Level/Levels.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> files;
    const std::regex level("<Level\\s+Xml=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), level); it != std::sregex_iterator(); ++it)
        files.push_back(kvrcore::Utf8ToWide((*it)[1].str()));
    return files;
}

void PrintSummary() {
    std::printf("\nAgainst the budgets (start-up %.1f s, frame %.1f ms):\n", kStartupBudgetS, kFrameBudgetMs);
    if (g_startupS >= 0)
        std::printf("  %-24s %8.3f s    %5.2f of the budget\n", "start-up to main menu", g_startupS,
                    g_startupS / kStartupBudgetS);
    if (g_loadingS >= 0)
        std::printf("  %-24s %8.3f s    %5.2f of the budget\n", "loading (no logos)", g_loadingS,
                    g_loadingS / kStartupBudgetS);
    for (const SSceneResult& r : SceneResults())
        std::printf("  %-24s mean %6.2f ms (%4.2f)   worst %6.2f ms (%4.2f)\n", r.scene.c_str(), r.meanMs,
                    r.meanMs / kFrameBudgetMs, r.worstMs, r.worstMs / kFrameBudgetMs);
}

} // namespace

int main(int argc, char** argv) {
    // The drivers the tests use, unless the caller chose others.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("KVR_FRAME_PACING", "0", 1);
    if (::chdir(KVR_GAMEDATA_DIR) != 0) {
        std::fprintf(stderr, "The sample data folder %s is missing (build the sample_data target).\n",
                     KVR_GAMEDATA_DIR);
        return 1;
    }
    benchmark::RegisterBenchmark("BM_StartupToMainMenu", BM_StartupToMainMenu)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const std::wstring& file : SampleScenes())
        benchmark::RegisterBenchmark(("BM_SceneFrame/" + kvrcore::WideToUtf8(file)).c_str(), BM_SceneFrame, file)
            ->Iterations(kMeasuredFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    Program().Stop();
    Program().RemoveFolders();
    benchmark::Shutdown();
    return 0;
}
