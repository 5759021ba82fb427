/*
 * Draws the loading screen and turns the tracker's progress into the length of a bar. Init creates
 * the tracker and loads the models; after that Update first lets the logo play, then notes the
 * progress at which the bar starts, and from the next step on scales the mask and draws. Finish
 * ends the tracking and pushes the progress past 100. Logo, tracker and models are owned here; the
 * render, input and window pointers are borrowed from the game core.
 */
#include "LoadProgress.h"

#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Logo.h"
#include "ProgressTracker.h"


// The position in the list matters: Init turns 2D rendering off for entries 0 and 1, and entry
// kMaskIndex is scaled as the bar's mask.
const wchar_t* const CLoadProgress::kObjectNames[kObjectCount] = {
    L"S_MM_back_blur_start", L"S_Angel_start",   L"S_loader_podlojka",
    L"Alpha_loader_shkala",  L"S_loader_shkala", L"S_loader_decor",
};
const wchar_t CLoadProgress::kModelFile[] = L"BK_main_menu.KVRM";

CLoadProgress::CLoadProgress() = default;

CLoadProgress::CLoadProgress(kvrcore::CTimer::Clock clock) : timer(std::move(clock)) {}

CLoadProgress::~CLoadProgress() {
    Release();
    // Release leaves the tracker alone, so it is deleted separately.
    delete tracker;
}

void CLoadProgress::SetLogo(CLogo* newLogo) {
    // Setting the same logo again must not delete it; a different one, or null, frees the old logo
    // first.
    if (logo && logo != newLogo) {
        logo->Release();
        delete logo;
    }
    logo = newLogo;
}

void CLoadProgress::SetTracker(CProgressTracker* newTracker) {
    if (tracker != newTracker) delete tracker;
    tracker = newTracker;
}

int CLoadProgress::Init(kvrgame::CGameCore* core) {
    // Init makes its own tracker, so one handed over by SetTracker has to come after Init to stay
    // in use.
    delete tracker;
    tracker = new CProgressTracker();
    tracker->Init();

    percent = 0.0f;
    done = 0;
    render = core ? core->GetRender() : nullptr;
    input = core ? core->GetInput() : nullptr;
    window = core ? core->GetWindow() : nullptr;
    timer.ZeroTimer();

    for (int i = 0; i < kObjectCount; ++i) {
        if (objects[i].object) continue;
        auto* object = new kvrgame::CStaticObject3D(core);
        objects[i].object = object;
        // For this class 0 means that the load failed.
        if (object->LoadModel(kModelFile, kObjectNames[i], 11, 0) == 0) {
            KVR_LOG_ERROR(L"Load objects load progress. Object = %s", kObjectNames[i]);
            return 0;
        }
        objects[i].loaded = 1;
    }
    objects[0].object->SetRender2D(0);
    objects[1].object->SetRender2D(0);
    // Zeroed a second time so that the time spent loading the models does not count in the first
    // step.
    timer.ZeroTimer();
    return 1;
}

float CLoadProgress::MaskScale(float percent, float startPercent) {
    // Avoids dividing by a remainder near zero. Otherwise the part still missing is returned:
    // start 20 and progress 60 give 1 - 40 / 80 = 0.5.
    if (startPercent >= 99.99f) return 0.0f;
    float s = 1.0f - (percent - startPercent) / (100.0f - startPercent);
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

int CLoadProgress::Update(int inFrame) {
    if (g_mouseCursor) {
        g_mouseCursor->SetWindowsCursor(1);
        g_mouseCursor->SetCursor(L"cur_def", 0);
        g_mouseCursor->SetVisible(1);
        g_mouseCursor->UpdatePosition();
    }
    if (!inFrame && window) window->PeekMessageWindow();

    float dt = timer.GetElapsedTime();
    // A long loading job between two steps would otherwise make the logo jump ahead.
    if (dt > 0.1f) dt = 0.1f;

    if (tracker) percent = tracker->GetPercent();
    if (percent < 0.0f) return 1;
    if (percent > 100.0f) percent = 100.0f;

    if (logo) {
        // While the logo reports that it is still playing, it draws the step and the bar code
        // below is not reached.
        if (logo->Update(dt, inFrame ? 0 : 1)) {
            logo->Render(inFrame);
            return 1;
        }
        // The bar's zero point is the progress at the logo's end. This step draws nothing and also
        // answers 0, so IsDone, not the return value, tells that loading is complete.
        if (!logoDone) {
            startPercent = percent;
            logoDone = 1;
            return 0;
        }
    } else if (!logoDone) {
        // Without a logo the loading screen behaves as with an empty one: the bar starts at this step.
        startPercent = percent;
        logoDone = 1;
        return 0;
    }

    if (musicRequest) {
        musicRequest = 0;
        if (g_soundSystem) g_soundSystem->Play(L"Music_Menu", 0.0f, 0);
    }

    if (SObject& mask = objects[kMaskIndex]; mask.loaded)
        mask.object->SetScaleX(MaskScale(percent, startPercent));
    if (percent >= 100.0f) done = 1;

    if (render) render->SetTransformIdentity();
    if (g_mouseCursor) g_mouseCursor->Update(dt);

    if (render) {
        // Inside the frame loop the frame is already begun, so the models are drawn without Clear,
        // Begin and End.
        if (inFrame) {
            DrawModels(1);
        } else if (render->TestCooperativeLevel() >= 0 && render->Clear() >= 0 && render->Begin() >= 0) {
            DrawModels(0);
            if (g_wideBars) g_wideBars->Render();
            render->End();
        }
    }
    return done ? 0 : 1;
}

void CLoadProgress::DrawModels(int inFrame) {
    render->SetZEnable(1);
    // In a frame of its own the bar's mask only writes depth; inside the frame loop the angel does.
    int truncated = inFrame ? 1 : kMaskIndex;
    for (int i = 0; i < kObjectCount; ++i) {
        if (!objects[i].loaded) continue;
        if (i == truncated)
            objects[i].object->RenderTruncateTexture();
        else
            objects[i].object->Render();
    }
    render->SetZEnable(0);
}

void CLoadProgress::IdleUpdate(float) {
    if (logo) logo->Update(0.0f, 0);
}

int CLoadProgress::GetState() const {
    // Tested first, because logoDone is set in this case too. startPercent is stored after the
    // clamp, so 100 is the highest value Update gives it.
    if (percent >= 100.0f && startPercent >= 100.0f) return 2;
    if (percent >= 100.0f && logoDone) return 1;
    return 0;
}

void CLoadProgress::Finish() {
    if (tracker) {
        tracker->Save();
        delete tracker;
        tracker = nullptr;
    }
    // Without a tracker Update no longer overwrites this value; it clamps 101 to 100 and sets
    // done.
    percent = 101.0f;
}

int CLoadProgress::Release() {
    render = nullptr;
    input = nullptr;
    window = nullptr;
    for (SObject& o : objects) {
        if (o.object) {
            o.object->Release(1);
            delete o.object;
        }
        // Cleared pointers let a later Init load the models again and make a second Release
        // harmless.
        o.object = nullptr;
        o.loaded = 0;
    }
    if (logo) {
        logo->Release();
        delete logo;
        logo = nullptr;
    }
    return 1;
}
