#pragma once
// A particle effect as an engine geometry object: the effect file's emitters (CEffectCore) drawn with the
// effect's matrix, loaded and unloaded with the scene, moved, faded, stopped and cloned by the program.
#include "Sparkwork/source/EffectCore.h"
#include "Sparkwork/source/EmitterCollection.h"
#include "Sparkwork/source/Emitters/BasicEmitter.h"

namespace Sparkwork {

class SPARKWORK_API CParticleEffect : public CEmitterCollection, public CEffectCore {
public:
    CParticleEffect();
    explicit CParticleEffect(kvrgame::CGameCore* core);
    ~CParticleEffect() override;

    // One pointer, the engine object's: the same through this class, the effect core and the engine object.
    void SetGameCore(kvrgame::CGameCore* core) { kvrgame::CBaseObject::SetGameCore(core); }
    kvrgame::CGameCore* GetGameCore() const { return kvrgame::CBaseObject::GetGameCore(); }

    // The effect file, then the models of model emitters take the effect's matrix.
    int LoadEffect(const wchar_t* folder, int infinity, unsigned long flags);
    int LoadEffect(const wchar_t* folder, const wchar_t* file, int infinity, unsigned long flags);
    CBasicEmitter* GetEmitterInstance(EmitterTypes type, int count) override;

    // ---- engine object operations
    using kvrgame::CBaseGeometryObject::Load;
    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    // Every emitter drawn with the effect's matrix as the world transform; 1 (nothing drawn) once ended.
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    using CEffectCore::Update;
    void LoadTransformForMesh() override {}
    void SetAlpha(float alpha) override;
    float GetAlpha() override { return CEffectCore::GetAlpha(); }
    void Stop(int mode) override { CEffectCore::Stop(mode); }
    // The position moves; the live particles keep their place in the scene (shifted by old - new).
    void SetPosition3D(const kvrmath::Vec3<float>& p) override { SetEffectPosition(p); }
    void SetPositionX3D(float x) override { SetEffectPositionX(x); }
    void SetPositionY3D(float y) override { SetEffectPositionY(y); }
    void SetPositionZ3D(float z) override { SetEffectPositionZ(z); }

    CParticleEffect* Clone() override;

protected:
    // The engine's matrix, then handed to the model objects of model emitters as their world matrix.
    void UpdateTempMatrix() override;
    CEffectCore* NewEffect() const override;
    kvrgame::CGameCore*& CoreRef() override { return kvrgame::CBaseObject::m_core; }
    kvrmath::Vec3<float> GetEffectPosition() const override;
    void StoreEffectPosition(const kvrmath::Vec3<float>& p) override;
};

} // namespace Sparkwork
