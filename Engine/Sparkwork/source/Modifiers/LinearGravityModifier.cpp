/*
 * Adds a constant acceleration to x and z velocity; moving the particle by that velocity is not
 * done here.
 */
#include "Sparkwork/source/Modifiers/LinearGravityModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CLinearGravityModifier::CLinearGravityModifier() {
    m_type = LinearGravityModifierType;
    // Gives the modifier a name before LoadContent has read any.
    m_name = L"LinearGravityModifier";
}

CLinearGravityModifier::~CLinearGravityModifier() = default;

void CLinearGravityModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadVec3(element, "Gravity", Gravity);
}

void CLinearGravityModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // Scaled by dt, so the default z of -10 takes 1 from velocity.z over 0.1, in one update or
    // several.
    p->velocity.x += Gravity.x * dt;
    p->velocity.z += Gravity.z * dt;
}

void CLinearGravityModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CLinearGravityModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
