/*
 * Computes the angle afresh from the particle's age, so whatever earlier steps or spin left in it
 * is overwritten. That is also why dt is unused.
 */
#include "Sparkwork/source/Modifiers/RotationRateModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CRotationRateModifier::CRotationRateModifier() {
    m_type = RotationRateModifierType;
}

CRotationRateModifier::~CRotationRateModifier() = default;

void CRotationRateModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "InitialRate", InitialRate);
    xml::ReadFloat(element, "FinalRate", FinalRate);
}

void CRotationRateModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float f = p->age / p->lifeTime;
    // Linear in the share of life used up: from 0 to 1, at age 1 of lifeTime 4, the angle is 0.25.
    p->angle = InitialRate + (FinalRate - InitialRate) * f;
}

void CRotationRateModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CRotationRateModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
