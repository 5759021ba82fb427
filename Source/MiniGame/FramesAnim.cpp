/*
 * Plays a series of separately loaded models as one animation at a fixed point. Load fills the
 * slots in order, Play rewinds and marks the animation as running, Update moves the index on and
 * stops at the end, and Render draws the current model only while it runs. If a notify name is
 * set, Play hands it to the game panel and the end of the run takes it back.
 */
#include "MiniGame/FramesAnim.h"

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"

namespace {
constexpr float kFrameLift = 250.0f;
} // namespace

// Every slot is registered by address while still empty, so Load only has to fill the array for
// the list to reach the models.
CFramesAnim::CFramesAnim(kvrgame::CGameCore* gameCore) : core(gameCore) {
    for (kvrgame::CStaticObject3D*& frame : frames) reloadList.Add(&frame);
}

CFramesAnim::~CFramesAnim() {
    Release();
}

int CFramesAnim::Load(int count, const wchar_t* baseName, const wchar_t* modelFile) {
    Release();
    if (count > kMaxFrames) {
        KVR_LOG_WARNING(L"FramesAnim: %d frames asked, %d kept", count, kMaxFrames);
        count = kMaxFrames;
    }
    const std::wstring base = baseName ? baseName : L"";
    for (int i = 0; i < count; ++i) {
        // The numbers are padded to two digits and start at 1: i = 0 gives "_01" and i = 9 gives
        // "_10".
        frameName = kvrcore::FormatW(L"%s_%.2d", base.c_str(), i + 1);
        auto* frame = new kvrgame::CStaticObject3D(core);
        if (!frame->LoadModel(modelFile, frameName.c_str(), 8, 0)) {
            // The model is not in a slot yet, so the list cannot free it and it must be deleted
            // here.
            delete frame;
            KVR_LOG_INFO(L"FramesAnim fail load model %s", frameName.c_str());
            return 0;
        }
        kvrmath::Vec3<float> p = frame->GetPosition3D();
        p.y += kFrameLift;
        frame->SetPosition3D(p);
        frames[i] = frame;
        frameCount = i + 1;
    }
    return reloadList.ReloadAll(3);
}

void CFramesAnim::SetNotifyName(const wchar_t* name) {
    notifyName = name ? name : L"";
    notify = 1;
}

void CFramesAnim::Play(float x, float y, float z) {
    playing = 1;
    currentFrame = 0;
    frameTimer = 0.0f;
    position = {x, y, z};
    if (notify)
        if (CGamePanel* panel = GetGamePanel()) panel->TakeItemToCursor(notifyName.c_str(), nullptr);
}

void CFramesAnim::Update(float dt) {
    if (!playing) return;
    if (currentFrame < frameCount - 1) {
        frameTimer += dt;
        if (frameTimer > frameTime) {
            // The timer restarts from 0 and drops the excess, so a long dt does not skip frames.
            // With 10 frames and dt = 0.016, nine calls reach index 9 and end the run.
            frameTimer = 0.0f;
            ++currentFrame;
        }
    }
    if (currentFrame >= frameCount - 1) {
        playing = 0;
        if (notify)
            if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(0);
    }
}

void CFramesAnim::Render() {
    if (!playing) return;
    if (kvrgame::CStaticObject3D* frame = GetFrame(currentFrame)) {
        frame->SetPosition3D(position);
        frame->Render();
    }
}

kvrgame::CStaticObject3D* CFramesAnim::GetFrame(int index) const {
    return index >= 0 && index < kMaxFrames ? frames[index] : nullptr;
}

void CFramesAnim::Release() {
    reloadList.ReleaseAll();
    frameCount = 0;
    playing = 0;
    currentFrame = 0;
}
