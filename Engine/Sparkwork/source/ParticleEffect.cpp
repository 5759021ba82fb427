/*
 * Joins two bases: the effect core, which loads, updates and clones emitters, and the engine's
 * geometry object, which holds position and matrix. Overrides mostly forward to the core; those
 * that load or clone then refresh the matrix, so the models of new emitters have it before the
 * first draw. The position is stored on the engine side, and GetEffectPosition and
 * StoreEffectPosition are the core's way to it.
 */
#include "Sparkwork/source/ParticleEffect.h"

#include "Sparkwork/source/Emitters/LineEmitter.h"
#include "Sparkwork/source/Emitters/SplineEmitter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"

namespace Sparkwork {

CParticleEffect::CParticleEffect() : CParticleEffect(nullptr) {}

// The effect core is given null because the engine object holds the one core pointer, which
// CoreRef hands out.
CParticleEffect::CParticleEffect(kvrgame::CGameCore* core) : CEmitterCollection(core), CEffectCore(nullptr) {}

CParticleEffect::~CParticleEffect() = default;

int CParticleEffect::LoadEffect(const wchar_t* folder, int infinity, unsigned long flags) {
    return LoadEffect(folder, L"SettingsParticleEffect.xml", infinity, flags);
}

int CParticleEffect::LoadEffect(const wchar_t* folder, const wchar_t* file, int infinity,
                                unsigned long flags) {
    const int result = CEffectCore::LoadEffect(folder, file, infinity, flags);
    // Runs after a failed load too; the caller still gets the load's own result.
    UpdateTempMatrix();
    return result;
}

CBasicEmitter* CParticleEffect::GetEmitterInstance(EmitterTypes type, int count) {
    kvrgame::CGameCore* core = GetGameCore();
    switch (type) {
    case BasicEmitterType:
        return new CBasicEmitter(core, count);
    case LineEmitterType:
        return new CLineEmitter(core, count);
    case SplineEmitterType:
        return new CSplineEmitter(core, count);
    }
    // A value outside the three kinds yields null.
    return nullptr;
}

int CParticleEffect::Load(unsigned long flags) {
    const int result = CEffectCore::Load(flags);
    UpdateTempMatrix();
    return result;
}

int CParticleEffect::UnLoad(unsigned long flags) {
    return CEffectCore::UnLoad(flags);
}

long CParticleEffect::Update(float dt, kvrgame::CMouseCursor* /*cursor*/) {
    return CEffectCore::Update(dt);
}

long CParticleEffect::Render() {
    if (IsEffectWorkEnd()) return 1;
    kvrgame::CGameCore* core = GetGameCore();
    kvrcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
    for (CEmitterCore* e : m_emitters) {
        auto* emitter = dynamic_cast<CBasicEmitter*>(e);
        if (!emitter) continue;
        // Set again before each emitter, so one that changes the world transform cannot affect the
        // next.
        if (render) render->SetTransform(kvrcore::TS_WORLD, GetTempMatrix3D());
        emitter->Render();
    }
    return 0;
}

void CParticleEffect::SetAlpha(float alpha) {
    CEffectCore::SetAlpha(alpha);
    kvrgame::CBaseObject::SetAlpha(alpha);
}

void CParticleEffect::UpdateTempMatrix() {
    // Must come first: the loop below hands the matrix computed here to the models.
    kvrgame::CBaseGeometryObject::UpdateTempMatrix();
    for (CEmitterCore* e : m_emitters) {
        auto* emitter = dynamic_cast<CBasicEmitter*>(e);
        if (emitter && emitter->GetModelObject())
            emitter->GetModelObject()->SetWorldMatrix3D(GetTempMatrix3D());
    }
}

CEffectCore* CParticleEffect::NewEffect() const {
    return new CParticleEffect(GetGameCore());
}

CParticleEffect* CParticleEffect::Clone() {
    // The downcast needs the core's Clone to return the type that NewEffect creates.
    auto* copy = static_cast<CParticleEffect*>(CEffectCore::Clone());
    copy->UpdateTempMatrix();
    return copy;
}

kvrmath::Vec3<float> CParticleEffect::GetEffectPosition() const {
    return kvrgame::CBaseGeometryObject::m_position;
}

void CParticleEffect::StoreEffectPosition(const kvrmath::Vec3<float>& p) {
    // The qualified call bypasses this class's SetPosition3D, which would start another effect
    // move.
    kvrgame::CBaseGeometryObject::SetPosition3D(p);
}

} // namespace Sparkwork
