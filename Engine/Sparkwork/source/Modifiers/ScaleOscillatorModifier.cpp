/*
 * Gives x and z a scale that swings with the particle's age. Oscillate computes it from age and
 * the three settings, so there is no phase to keep, dt is unused and particles of equal age get
 * equal scale.
 */
#include "Sparkwork/source/Modifiers/ScaleOscillatorModifier.h"

#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CScaleOscillatorModifier::CScaleOscillatorModifier() {
    m_type = ScaleOscillatorModifierType;
}

CScaleOscillatorModifier::~CScaleOscillatorModifier() = default;

void CScaleOscillatorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "Frequency", Frequency);
    xml::ReadFloat(element, "MinimumScale", MinimumScale);
    xml::ReadFloat(element, "MaximumScale", MaximumScale);
}

void CScaleOscillatorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float s = Oscillate(p->age, Frequency, MinimumScale, MaximumScale);
    // Replaces the scale outright: neither the old value nor releaseScale counts, and y is
    // untouched.
    p->scale.x = s;
    p->scale.z = s;
}

void CScaleOscillatorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleOscillatorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
