#pragma once
// A looping frame animation of numbered textures on one model ("ANIM_TEXTURE_LOOP"): `TextreName` +
// two-digit frame number + `TextreName2`, up to 32 frames; the texture changes in Update.
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/EffectObject.h"

class CROAnimTextureLoop : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 32;
    enum EState { STATE_PLAYING = effects::SLoopClock::STATE_PLAYING, STATE_STOPPED = effects::SLoopClock::STATE_STOPPED };

    explicit CROAnimTextureLoop(kvrgame::CGameCore* core);
    ~CROAnimTextureLoop() override;

    // Always 0.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;
    // As the model loop: 1 stops, every call goes back to the start, a loop that is not endless stops.
    void Stop(int mode) override;
    void UpdateTempMatrix() override;

    int GetFrameCount() const { return m_clock.frameCount; }
    float GetRate() const { return m_clock.rate; }
    int GetPlayState() const { return m_clock.playState; }
    float GetPhase() const { return m_clock.phase; }
    // The texture slot set on the model by the last Update; -1 before.
    int GetCurrentSlot() const { return m_slot; }
    const kvrcore::CTexture& GetTexture(int i) const { return m_textures[static_cast<size_t>(i)]; }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    uint32_t GetColor() const { return m_color; }

private:
    void SetColor(uint32_t argb);

    effects::SLoopClock m_clock;
    int m_slot = -1;
    kvrgame::CStaticObject3D* m_model = nullptr;
    kvrcore::CTexture m_textures[kMaxFrames];
    uint32_t m_color = 0xFFFFFFFF;
    std::wstring m_textureName, m_textureName2;
};
