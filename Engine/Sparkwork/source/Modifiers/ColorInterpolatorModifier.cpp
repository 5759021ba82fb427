/*
 * Sets a particle's colour afresh from its age in each update, passing red, green and blue through
 * TwoSegment one by one. The colour already on the particle is not read, so this modifier
 * overrides colour modifiers that ran before it.
 */
#include "Sparkwork/source/Modifiers/ColorInterpolatorModifier.h"

#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CColorInterpolatorModifier::CColorInterpolatorModifier() {
    m_type = ColorInterpolatorModifierType;
}

CColorInterpolatorModifier::~CColorInterpolatorModifier() = default;

void CColorInterpolatorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadColor(element, "InitialColor", InitialColor);
    xml::ReadColor(element, "MiddleColor", MiddleColor);
    xml::ReadFloat(element, "MiddlePosition", MiddlePosition);
    xml::ReadColor(element, "FinalColor", FinalColor);
}

void CColorInterpolatorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // One middle position serves all three channels, so they turn at the same age: with a life of
    // 4 and the default 0.5, the middle colour falls at age 2.
    const float P = MiddlePosition;
    p->color.red = TwoSegment(p->age, p->lifeTime, P, InitialColor.red, MiddleColor.red, FinalColor.red);
    p->color.green =
        TwoSegment(p->age, p->lifeTime, P, InitialColor.green, MiddleColor.green, FinalColor.green);
    p->color.blue = TwoSegment(p->age, p->lifeTime, P, InitialColor.blue, MiddleColor.blue, FinalColor.blue);
}

void CColorInterpolatorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CColorInterpolatorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
