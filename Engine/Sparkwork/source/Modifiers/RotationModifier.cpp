/*
 * Adds RotationRate * dt to the particle's angle on each step; CParticle::Update adds its own spin
 * * dt to the same field, so the two turns sum up.
 */
#include "Sparkwork/source/Modifiers/RotationModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CRotationModifier::CRotationModifier() {
    m_type = RotationModifierType;
}

CRotationModifier::~CRotationModifier() = default;

void CRotationModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "RotationRate", RotationRate);
}

void CRotationModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float step = RotationRate * dt;
    // The angle is not wrapped here, so it keeps growing or shrinking with the turns made.
    p->angle = p->angle + step;
}

void CRotationModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CRotationModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
