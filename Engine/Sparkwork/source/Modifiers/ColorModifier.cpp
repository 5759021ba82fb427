/*
 * Replaces a particle's colour with a straight-line blend between two set colours, ignoring the
 * colour it had, so it belongs before modifiers that adjust the colour.
 */
#include "Sparkwork/source/Modifiers/ColorModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CColorModifier::CColorModifier() {
    m_type = ColorModifierType;
}

CColorModifier::~CColorModifier() = default;

void CColorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadColor(element, "InitialColor", InitialColor);
    xml::ReadColor(element, "UltimateColor", UltimateColor);
}

void CColorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // Needs a lifeTime other than 0. At age 1 of a life of 4, f is 0.25, so red going from 0 to 1
    // becomes 0.25.
    const float f = p->age / p->lifeTime;
    p->color.red = InitialColor.red + (UltimateColor.red - InitialColor.red) * f;
    p->color.green = InitialColor.green + (UltimateColor.green - InitialColor.green) * f;
    p->color.blue = InitialColor.blue + (UltimateColor.blue - InitialColor.blue) * f;
}

void CColorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CColorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
