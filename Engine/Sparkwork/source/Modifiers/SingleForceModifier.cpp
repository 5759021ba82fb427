/*
 * Pushes particles back and forth along the x = z diagonal with a cosine of their age. The phase
 * follows from age, so particles of equal age swing together; dt only scales the push.
 */
#include "Sparkwork/source/Modifiers/SingleForceModifier.h"

#include <cmath>
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CSingleForceModifier::CSingleForceModifier() {
    m_type = SingleForceModifierType;
}

CSingleForceModifier::~CSingleForceModifier() = default;

void CSingleForceModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "Frequency", Frequency);
    xml::ReadFloat(element, "Amplitude", Amplitude);
    xml::ReadFloat(element, "Rotation", Rotation);
}

void CSingleForceModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float angle = p->age * Frequency;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    // Rotation does not turn the push but scales it by its cosine: 0 keeps it whole, about 1.57
    // cancels it.
    const float f = static_cast<float>(std::cos(static_cast<double>(Rotation))) * c;
    // At age 0 with Rotation 0, Amplitude 500 and dt 0.01, both axes gain 5.
    const float s = Amplitude * dt;
    p->velocity.x += f * s;
    p->velocity.z += f * s;
}

void CSingleForceModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CSingleForceModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
