#pragma once
// A looping frame animation of numbered textures on one model ("ANIM_TEXTURE_LOOP"): `TextreName` +
// two-digit frame number + `TextreName2`, up to 32 frames; the texture changes in Update.
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROAnimTextureLoop : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 32;
    enum EState { STATE_PLAYING = 1, STATE_STOPPED = 2 };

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

    int GetFrameCount() const { return m_frameCount; }
    float GetRate() const { return m_rate; }
    int GetPlayState() const { return m_playState; }
    float GetPhase() const { return m_phase; }
    // The texture slot set on the model by the last Update; -1 before.
    int GetCurrentSlot() const { return m_slot; }
    const kvrcore::CTexture& GetTexture(int i) const { return m_textures[static_cast<size_t>(i)]; }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    uint32_t GetColor() const { return m_color; }

private:
    void SetColor(uint32_t argb);

    int m_frameCount = 0;
    float m_rate = 1.0f;
    int m_direction = 1;
    int m_playState = STATE_PLAYING;
    int m_infinity = 1;
    float m_phase = 0;
    int m_slot = -1;
    kvrgame::CStaticObject3D* m_model = nullptr;
    kvrcore::CTexture m_textures[kMaxFrames];
    uint32_t m_color = 0xFFFFFFFF;
    std::wstring m_textureName, m_textureName2;
};
