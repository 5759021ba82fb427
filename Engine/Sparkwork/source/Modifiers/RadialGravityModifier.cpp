/*
 * Adds velocity toward Position to particles whose x/z distance lies strictly between the two
 * radii. LoadContent fills the settings, and ProcessBatch hands its array to ProcessEach. Process
 * stores nothing in the modifier, so one instance can act on many particles.
 */
#include "Sparkwork/source/Modifiers/RadialGravityModifier.h"

#include <cmath>
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CRadialGravityModifier::CRadialGravityModifier() {
    m_type = RadialGravityModifierType;
}

CRadialGravityModifier::~CRadialGravityModifier() = default;

void CRadialGravityModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadVec3(element, "Position", Position);
    xml::ReadFloat(element, "Radius", Radius);
    xml::ReadFloat(element, "InnerRadius", InnerRadius);
    xml::ReadFloat(element, "Strength", Strength);
}

void CRadialGravityModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float dx = Position.x - p->position.x;
    const float dz = Position.z - p->position.z;
    const float d2 = dx * dx + dz * dz;
    // d2 > InnerRadius^2 >= 0, so the divisions are safe.
    if (d2 < Radius * Radius && InnerRadius * InnerRadius < d2) {
        const float d = std::sqrt(d2);
        // Inverse-square falloff scaled to 1 at the outer edge: with Radius 50, a distance of 25
        // gives 4 and a distance of 10 gives 25.
        const float f = Radius * Radius / d2;
        const float s = Strength * dt;
        // dx / d and dz / d form a unit vector toward the centre.
        p->velocity.x += (dx / d) * f * s;
        p->velocity.z += (dz / d) * f * s;
    }
}

void CRadialGravityModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CRadialGravityModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
