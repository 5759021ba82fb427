#pragma once
// A frame-by-frame model animation: up to 32 models "<base>_01" ... of one model file, shown one after
// another at a point. With a notify name the game panel holds that name at its cursor while it plays, so
// that the scene can draw the animation in the panel's held-item pass.
#include <string>

#include "KVRCore/KVRMath.h"
#include "TextureReloadList.h"

namespace kvrgame {
class CGameCore;
class CStaticObject3D;
} // namespace kvrgame

class CFramesAnim {
public:
    static constexpr int kMaxFrames = 32;

    explicit CFramesAnim(kvrgame::CGameCore* core);
    ~CFramesAnim();
    CFramesAnim(const CFramesAnim&) = delete;
    CFramesAnim& operator=(const CFramesAnim&) = delete;

    // Loads frames 1..count ("%s_%.2d") raised by 250 in y. A failing frame ends the load with 0 and leaves
    // the frames before it; 1 when every frame loaded and their textures reloaded.
    int Load(int count, const wchar_t* baseName, const wchar_t* modelFile);
    void SetNotifyName(const wchar_t* name);
    void Play(float x, float y, float z);
    // At most one frame further per call; stops at the last frame.
    void Update(float dt);
    void Render();
    int IsPlaying() const { return playing; }
    kvrgame::CStaticObject3D* GetFrame(int index) const;
    int GetFrameCount() const { return frameCount; }
    int GetCurrentFrame() const { return currentFrame; }
    // Deletes the frames.
    void Release();

private:
    kvrgame::CGameCore* core;
    int frameCount = 0;
    std::wstring frameName;
    CTextureReloadList reloadList;
    int playing = 0;
    int notify = 0;
    kvrmath::Vec3<float> position{0.0f, 0.0f, 0.0f};
    std::wstring notifyName;
    float frameTime = 0.01f;
    float frameTimer = 0.0f;
    int currentFrame = 0;
    kvrgame::CStaticObject3D* frames[kMaxFrames] = {};
};
