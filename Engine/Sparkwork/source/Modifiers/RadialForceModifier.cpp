/*
 * Pushes a particle by a fixed vector while it is in range of Position; the push does not weaken
 * with distance.
 */
#include "Sparkwork/source/Modifiers/RadialForceModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CRadialForceModifier::CRadialForceModifier() {
    m_type = RadialForceModifierType;
}

CRadialForceModifier::~CRadialForceModifier() = default;

void CRadialForceModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadVec3(element, "Position", Position);
    xml::ReadVec3(element, "Force", Force);
    xml::ReadFloat(element, "Radius", Radius);
    xml::ReadFloat(element, "Strength", Strength);
}

void CRadialForceModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float dx = Position.x - p->position.x;
    const float d2 = dx * dx;
    // Comparing squares makes the sign of dx irrelevant. The test is strict, so a Radius of 0
    // affects no particle.
    if (d2 < Radius * Radius) {
        // Strength 2 and dt 0.1 give s = 0.2, so Force.x 10 adds 2 to velocity.x.
        const float s = Strength * dt;
        p->velocity.x += Force.x * s;
        p->velocity.z += Force.z * s;
    }
}

void CRadialForceModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CRadialForceModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
