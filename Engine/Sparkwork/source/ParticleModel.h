#pragma once
// A particle drawn as a small model: every model particle of an emitter draws the emitter's one model
// object (which the emitter owns) at its own placement.
#include "Sparkwork/source/Particle.h"

namespace kvrgame {
class CStaticObject3D;
}

namespace Sparkwork {

class SPARKWORK_API CParticleModel : public CParticle {
public:
    explicit CParticleModel(kvrgame::CStaticObject3D* model = nullptr) : m_model(model) {}
    ~CParticleModel() override;
    // Places the shared model at the particle and draws the normal and overlay passes whose opacity is
    // above 0.01. A particle without a model (its model failed to load) draws nothing.
    int Render() override;

    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    void SetModel(kvrgame::CStaticObject3D* model) { m_model = model; }

private:
    kvrgame::CStaticObject3D* m_model;
};

} // namespace Sparkwork
