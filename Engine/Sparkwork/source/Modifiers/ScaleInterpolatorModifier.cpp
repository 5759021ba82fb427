/*
 * Sets the x and z scale from the particle's age along two segments, evaluated in TwoSegment. The
 * settings come from LoadContent; no value is carried between calls, so dt is unused.
 */
#include "Sparkwork/source/Modifiers/ScaleInterpolatorModifier.h"

#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CScaleInterpolatorModifier::CScaleInterpolatorModifier() {
    m_type = ScaleInterpolatorModifierType;
}

CScaleInterpolatorModifier::~CScaleInterpolatorModifier() = default;

void CScaleInterpolatorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "InitialScale", InitialScale);
    xml::ReadFloat(element, "MiddleScale", MiddleScale);
    xml::ReadFloat(element, "MiddlePosition", MiddlePosition);
    xml::ReadFloat(element, "FinalScale", FinalScale);
}

void CScaleInterpolatorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // With the defaults the scale starts at 1, is 0 at the middle point 0.5 and ends at 1.
    const float s = TwoSegment(p->age, p->lifeTime, MiddlePosition, InitialScale, MiddleScale, FinalScale);
    // Both axes take the same value, and y keeps its own.
    p->scale.x = s;
    p->scale.z = s;
}

void CScaleInterpolatorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleInterpolatorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
