/*
 * Points the particle where it is heading by overwriting its angle from the present velocity, so
 * whatever spin or an earlier modifier put there is lost.
 */
#include "Sparkwork/source/Modifiers/TrajectoryRotationModifier.h"

#include <cmath>
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CTrajectoryRotationModifier::CTrajectoryRotationModifier() {
    m_type = TrajectoryRotationModifierType;
}

CTrajectoryRotationModifier::~CTrajectoryRotationModifier() = default;

void CTrajectoryRotationModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "RotationOffset", RotationOffset);
}

void CTrajectoryRotationModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // atan2 needs no special case for x = 0, and a velocity of positive zeros gives 0, which
    // leaves just RotationOffset.
    const float a = static_cast<float>(
        std::atan2(static_cast<double>(p->velocity.z), static_cast<double>(p->velocity.x)));
    float angle = a + RotationOffset;
    // One turn is enough while RotationOffset stays within two pi either way: a heading of 3.14
    // plus an offset of 1 is 4.14 and becomes about -2.14.
    if (angle > 3.141593f)
        angle -= 6.283185f;
    else if (angle < -3.141593f)
        angle += 6.283185f;
    p->angle = angle;
}

void CTrajectoryRotationModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CTrajectoryRotationModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
