#pragma once
// The loading screen: the logo while it plays, then a loading bar over a still of the main menu. Every loader
// makes loading steps (Update with 0); each step pumps the window messages and draws a whole frame.
#include <memory>

#include "KVRCore/Timer.h"

namespace kvrcore {
class CRenderSystem;
class CInputSystem;
class CWindowSystem;
} // namespace kvrcore
namespace kvrgame {
class CGameCore;
class CStaticObject3D;
} // namespace kvrgame
class CLogo;
class CProgressTracker;

class CLoadProgress {
public:
    static constexpr int kObjectCount = 6;
    static constexpr int kMaskIndex = 3;
    // The loading-screen models of "BK_main_menu.KVRM", in drawing order.
    static const wchar_t* const kObjectNames[kObjectCount];
    static const wchar_t kModelFile[];

    CLoadProgress();
    // The step timer on a given clock (tests).
    explicit CLoadProgress(kvrcore::CTimer::Clock clock);
    ~CLoadProgress();
    CLoadProgress(const CLoadProgress&) = delete;
    CLoadProgress& operator=(const CLoadProgress&) = delete;
    // Replaces the step timer's clock (tests of a running start-up).
    void SetClock(kvrcore::CTimer::Clock clock) { timer = kvrcore::CTimer(std::move(clock)); }

    // 1, or 0 when a loading-screen model is missing.
    int Init(kvrgame::CGameCore* core);
    // inFrame 0: a loading step (pumps messages, draws a frame of its own); 1: inside the frame loop's frame.
    // 0 once the progress reached 100, else 1.
    int Update(int inFrame);
    // The loading screen's update on screen 100: only a skip click of the logo.
    void IdleUpdate(float dt);
    // 2: loading and logo both finished before the bar was shown; 1: loading finished after the logo; else 0.
    int GetState() const;
    // The last loader ran: the step times are written and the progress goes to 100.
    void Finish();
    int Release();

    // Takes the logo over (owned); null: no logo.
    void SetLogo(CLogo* logo);
    CLogo* GetLogo() const { return logo; }
    // Start the menu music at the next drawn bar frame.
    void RequestMusic() { musicRequest = 1; }
    // The tracker is replaced (owned), e.g. with one on a test clock.
    void SetTracker(CProgressTracker* tracker);

    float GetPercent() const { return percent; }
    float GetStartPercent() const { return startPercent; }
    int IsLogoDone() const { return logoDone; }
    int IsDone() const { return done; }
    int GetMusicRequest() const { return musicRequest; }
    kvrgame::CStaticObject3D* GetObject(int i) const { return objects[i].object; }
    // Horizontal scale of the bar's mask for a progress (0: bar full, 1: bar empty).
    static float MaskScale(float percent, float startPercent);

private:
    struct SObject {
        int loaded = 0;
        kvrgame::CStaticObject3D* object = nullptr;
    };
    void DrawModels(int inFrame);

    float percent = 0.0f;
    float startPercent = 0.0f;
    int logoDone = 0;
    int done = 0;
    kvrcore::CRenderSystem* render = nullptr;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CWindowSystem* window = nullptr;
    SObject objects[kObjectCount];
    CProgressTracker* tracker = nullptr;
    CLogo* logo = nullptr;
    kvrcore::CTimer timer;
    int musicRequest = 0;
};

// A member of g_gameContext (GameContext.h).
extern std::unique_ptr<CLoadProgress>& g_loadProgress;
