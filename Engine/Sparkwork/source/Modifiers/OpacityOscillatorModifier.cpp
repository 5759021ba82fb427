/*
 * Sets both opacity channels from the particle's age, each with its own frequency and limits. Life
 * does not enter into it, so particles of equal age get equal opacity however long each will live.
 * Both channels are written whenever the modifier acts.
 */
#include "Sparkwork/source/Modifiers/OpacityOscillatorModifier.h"

#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

COpacityOscillatorModifier::COpacityOscillatorModifier() {
    m_type = OpacityOscillatorModifierType;
}

COpacityOscillatorModifier::~COpacityOscillatorModifier() = default;

void COpacityOscillatorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "Frequency", Frequency);
    xml::ReadFloat01(element, "MinimumOpacity", MinimumOpacity);
    xml::ReadFloat01(element, "MaximumOpacity", MaximumOpacity);
    xml::ReadFloat(element, "FrequencyOverlay", FrequencyOverlay);
    xml::ReadFloat01(element, "MinimumOpacityOverlay", MinimumOpacityOverlay);
    xml::ReadFloat01(element, "MaximumOpacityOverlay", MaximumOpacityOverlay);
}

void COpacityOscillatorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // A pair of zeros is written as a plain 0 without calling Oscillate, so Frequency has no
    // effect then.
    if (MinimumOpacity == 0.0f && MaximumOpacity == 0.0f)
        p->opacity = 0.0f;
    else
        p->opacity = Oscillate(p->age, Frequency, MinimumOpacity, MaximumOpacity);
    // The overlay's default limits are both 0, so unless they are set this clears what an earlier
    // modifier wrote there.
    if (MinimumOpacityOverlay == 0.0f && MaximumOpacityOverlay == 0.0f)
        p->opacityOverlay = 0.0f;
    else
        p->opacityOverlay = Oscillate(p->age, FrequencyOverlay, MinimumOpacityOverlay, MaximumOpacityOverlay);
}

void COpacityOscillatorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* COpacityOscillatorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
