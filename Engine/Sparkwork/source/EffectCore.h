#pragma once
// A particle effect without its engine object: the effect file's reading, the emitter list it owns, and
// the running (start, update, stop, clear, pre-warm, clone, moving its live particles with it).
// The engine-facing effect class adds the geometry object, drawing and device loading around it.
#include <string>

#include <tinyxml.h>

#include "Sparkwork/source/EmitterList.h"
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Sparkwork.h"
#include "Sparkwork/source/Types.h"

namespace kvrgame {
class CCamera;
class CGameCore;
} // namespace kvrgame

namespace Sparkwork {

class CModifier;

// The list is a virtual base: the engine effect joins it with the engine's emitter collection.
class SPARKWORK_API CEffectCore : public virtual CEmitterList {
public:
    explicit CEffectCore(kvrgame::CGameCore* core = nullptr);
    ~CEffectCore() override;
    // The effect owns its emitters: Clone is its copy.
    CEffectCore(const CEffectCore&) = delete;
    CEffectCore& operator=(const CEffectCore&) = delete;

    void Initialize();
    // The effect's one game-core pointer (the engine object's, for the engine effect).
    void SetGameCore(kvrgame::CGameCore* core) { CoreRef() = core; }
    kvrgame::CGameCore* GetGameCore() const { return const_cast<CEffectCore*>(this)->CoreRef(); }
    // Stored and handed to every emitter (also to those added later).
    void SetCamera(kvrgame::CCamera* camera);
    kvrgame::CCamera* GetCamera() const { return m_camera; }
    void SetStartMatrix(kvrmath::Mat4<float> m) { m_startMatrix = m; }
    kvrmath::Mat4<float> GetStartMatrix() const { return m_startMatrix; }

    // Reads folder + "\SettingsParticleEffect.xml". 1 on success; 0 when the file cannot be read, has no
    // ParticleEffect root or an emitter fails to build (the emitters read before it stay).
    int LoadEffect(const wchar_t* folder, int infinity, unsigned long flags);
    int LoadEffect(const wchar_t* folder, const wchar_t* file, int infinity, unsigned long flags);
    int LoadEmmiter(TiXmlElement* element, unsigned long flags);
    CModifier* LoadModifier(TiXmlElement* element);
    virtual CEmitterCore* GetEmitterInstance(EmitterTypes type, int count);
    virtual CModifier* GetModifierInstance(ModifierTypes kind);

    // Every emitter's Load, then the pre-warm of an infinity effect. 1.
    virtual int Load(unsigned long flags);
    // Updates of 0.1 s over the longest particle life (at most 10 s) for an infinity effect; the count.
    int PreWarm();
    virtual int UnLoad(unsigned long flags);
    // 1 (doing nothing) once the effect has ended; else 0.
    virtual long Update(float dt);

    void AddEmitter(CEmitterCore* emitter) override;
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    // Modes 1 and 3 also stop an infinity effect; modes 2 and 3 let live particles finish.
    void Stop(int mode);
    void Start(int clear);
    void Clear();
    bool IsEffectWorkEnd() const { return m_workEnd; }
    virtual CEffectCore* Clone();

    // Moving the effect moves its live particles by old minus new position.
    void SetEffectPosition(const kvrmath::Vec3<float>& p);
    void SetEffectPositionX(float x);
    void SetEffectPositionY(float y);
    void SetEffectPositionZ(float z);
    virtual kvrmath::Vec3<float> GetEffectPosition() const { return m_position; }

    const std::wstring& GetFolder() const { return m_folder; }
    const std::wstring& GetEffectName() const { return m_effectName; }
    const std::wstring& GetAuthor() const { return m_author; }
    const std::wstring& GetDescription() const { return m_description; }
    int GetInfinity() const { return m_infinity; }
    bool GetEnabled() const { return m_enabled; }
    float GetElapsedTime() const { return m_elapsed; }

protected:
    // A new, empty effect of the caller's class on the same game core (for Clone).
    virtual CEffectCore* NewEffect() const;
    // Where the game-core pointer is kept (the engine object's on the drawing side).
    virtual kvrgame::CGameCore*& CoreRef() { return m_core; }
    // Where the position is kept (the engine object's position on the drawing side).
    virtual void StoreEffectPosition(const kvrmath::Vec3<float>& p) { m_position = p; }

    kvrmath::Mat4<float> m_startMatrix;
    float m_alpha = 1.0f;
    kvrgame::CCamera* m_camera = nullptr;
    bool m_workEnd = false;
    int m_infinity = 0;
    bool m_enabled = true;
    std::wstring m_folder;
    std::wstring m_effectName, m_author, m_description;
    float m_elapsed = 0.0f;
    kvrmath::Vec3<float> m_position;

private:
    kvrgame::CGameCore* m_core; // through CoreRef only
};

} // namespace Sparkwork
