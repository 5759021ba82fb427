#pragma once
// A looping frame animation of numbered scene models ("ANIM_MODEL_LOOP"): base name + two-digit frame number,
// up to 60 frames, one shown at a time; after each pass the loop can stay hidden for `TimeStop` seconds.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/EffectObject.h"

class CROAnimModelLoop : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 60;
    enum EState { STATE_PLAYING = effects::SLoopClock::STATE_PLAYING, STATE_STOPPED = effects::SLoopClock::STATE_STOPPED };

    explicit CROAnimModelLoop(kvrgame::CGameCore* core);
    ~CROAnimModelLoop() override;

    // Mesh names of the frame models in frame order (the scene stops drawing them).
    virtual void GetModelNames(std::vector<std::wstring>& names);

    // Always 0.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    // 1 stops; every call goes back to the loop's start; a loop that is not endless stops as well.
    void Stop(int mode) override;
    void UpdateTempMatrix() override;

    // Plays again, backward when reverse is nonzero, from the current phase; 1.
    int Play(int reverse);

    int GetFrameCount() const { return m_clock.frameCount; }
    float GetRate() const { return m_clock.rate; }
    int GetDirection() const { return m_clock.direction; }
    int GetPlayState() const { return m_clock.playState; }
    float GetPhase() const { return m_clock.phase; }
    float GetHiddenStretch() const { return m_hidden; }
    // The frame Render draws now; -1 while hidden.
    int GetShownFrame() const;
    kvrgame::CStaticObject3D* GetModel(int i) const {
        return i >= 0 && i < kMaxFrames ? m_models[static_cast<size_t>(i)] : nullptr;
    }

private:
    effects::SLoopClock m_clock;
    int m_overlay = 0;
    float m_overlayAlpha = 1.0f;
    float m_hidden = 0;
    kvrgame::CStaticObject3D* m_models[kMaxFrames] = {};
};
