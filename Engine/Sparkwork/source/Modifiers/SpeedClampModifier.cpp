/*
 * Shortens the x/z velocity to MaximumSpeed and keeps its direction; slower particles pass
 * unchanged. It limits the velocity as it stands at the call, so a push added later can exceed the
 * limit again.
 */
#include "Sparkwork/source/Modifiers/SpeedClampModifier.h"

#include <cmath>
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CSpeedClampModifier::CSpeedClampModifier() {
    m_type = SpeedClampModifierType;
}

CSpeedClampModifier::~CSpeedClampModifier() = default;

void CSpeedClampModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "MaximumSpeed", MaximumSpeed);
}

void CSpeedClampModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float s2 = p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z;
    // Comparing squares spares slower particles the square root, and it means l is above 0 here.
    if (s2 > MaximumSpeed * MaximumSpeed) {
        const float l = std::sqrt(s2);
        // (12, 16) has length 20, so a limit of 10 gives (6, 8).
        p->velocity.x = p->velocity.x / l * MaximumSpeed;
        p->velocity.z = p->velocity.z / l * MaximumSpeed;
    }
}

void CSpeedClampModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CSpeedClampModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
