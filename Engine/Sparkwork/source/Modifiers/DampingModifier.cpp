/*
 * Lowers x and z velocity by a share of the particle's acceleration, scaled by the length of the
 * update; y velocity is not changed.
 */
#include "Sparkwork/source/Modifiers/DampingModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CDampingModifier::CDampingModifier() {
    m_type = DampingModifierType;
}

CDampingModifier::~CDampingModifier() = default;

void CDampingModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "DampingCoefficient", DampingCoefficient);
}

void CDampingModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // The sign makes this a subtraction: coefficient 5 and dt 0.1 give k = -0.5, so acceleration.x
    // 2 takes 1 from velocity.x.
    const float k = DampingCoefficient * dt * -1.0f;
    p->velocity.x += k * p->acceleration.x;
    p->velocity.z += k * p->acceleration.z;
}

void CDampingModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CDampingModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
