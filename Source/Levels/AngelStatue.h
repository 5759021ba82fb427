#pragma once
// The angel statue that several scenes share: its head models follow the animated head, blink events come
// at random intervals while the script allows blinking, and a particle effect trails the falling feather.
// The owning scene class forwards its events, its frame and its custom drawing here.
#include <cstdint>
#include <string>

#include "KVRCore/KVRMath.h"

class CBaseLevel;
struct SBackRenderObject;
namespace kvrgame {
class CGameCore;
}
namespace Sparkwork {
class CParticleEffect;
}

class CAngelStatue {
public:
    // suffix: the scene's feather event suffix ("B14"); headOffset: z offset of the head models;
    // savedHead: the head flag is taken from the saved integer of "A_Golova" on every start.
    CAngelStatue(const wchar_t* suffix, float headOffset, bool savedHead);
    ~CAngelStatue();
    CAngelStatue(const CAngelStatue&) = delete;
    static constexpr const wchar_t* kFeatherEffect = L"Data\\Particles\\Angel_NEW_pero_effect";
    CAngelStatue& operator=(const CAngelStatue&) = delete;

    // Creates the feather effect again from the folder; it stays empty when the folder does not load.
    void Init(kvrgame::CGameCore* core, const wchar_t* folder);
    // Deletes the feather effect.
    void Free();
    // The statue's events (not phase 1); false for a name the statue does not know.
    bool OnEvent(CBaseLevel& level, const wchar_t* event);
    // The blink timer and the feather effect; before the level's own frame.
    void Update(CBaseLevel& level, float dt);
    // "A_Pero_01" and "A_Golova"; false for any other entry.
    bool Render(CBaseLevel& level, SBackRenderObject& entry);

    Sparkwork::CParticleEffect* GetEffect() const { return effect; }

    Sparkwork::CParticleEffect* effect = nullptr;
    int32_t headFlag = 0;
    float blinkTimer = 0.0f;
    float blinkInterval = 0.0f;
    int32_t blinking = 0;
    kvrmath::Vec3<float> featherPoint{0, 0, 0};

private:
    void RenderFeather(CBaseLevel& level);
    void RenderHead(CBaseLevel& level);

    std::wstring playEvent;
    std::wstring stopEvent;
    float offsetZ;
    bool headFromSave;
};
