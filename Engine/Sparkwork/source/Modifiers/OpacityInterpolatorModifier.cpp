/*
 * Works out normal and overlay opacity independently, each from its own three values and middle
 * position, and writes only the channels that are in use. This lets one modifier drive the overlay
 * while another drives the normal opacity of the same particle.
 */
#include "Sparkwork/source/Modifiers/OpacityInterpolatorModifier.h"

#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

COpacityInterpolatorModifier::COpacityInterpolatorModifier() {
    m_type = OpacityInterpolatorModifierType;
}

COpacityInterpolatorModifier::~COpacityInterpolatorModifier() = default;

void COpacityInterpolatorModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat01(element, "InitialOpacity", InitialOpacity);
    xml::ReadFloat01(element, "MiddleOpacity", MiddleOpacity);
    xml::ReadFloat01(element, "MiddlePosition", MiddlePosition);
    xml::ReadFloat01(element, "FinalOpacity", FinalOpacity);
    xml::ReadFloat01(element, "InitialOpacityOverlay", InitialOpacityOverlay);
    xml::ReadFloat01(element, "MiddleOpacityOverlay", MiddleOpacityOverlay);
    xml::ReadFloat01(element, "MiddlePositionOverlay", MiddlePositionOverlay);
    xml::ReadFloat01(element, "FinalOpacityOverlay", FinalOpacityOverlay);
}

void COpacityInterpolatorModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // Three zeros mean the channel is unused, so the opacity set elsewhere stays; COpacityModifier
    // by contrast writes 0 for a pair of zeros. To hold a channel at 0 another kind is needed.
    if (InitialOpacity != 0.0f || MiddleOpacity != 0.0f || FinalOpacity != 0.0f)
        p->opacity =
            TwoSegment(p->age, p->lifeTime, MiddlePosition, InitialOpacity, MiddleOpacity, FinalOpacity);
    // With the default overlay values this test fails; one non-zero value out of the three is
    // enough to turn the channel on.
    if (InitialOpacityOverlay != 0.0f || MiddleOpacityOverlay != 0.0f || FinalOpacityOverlay != 0.0f)
        p->opacityOverlay = TwoSegment(p->age, p->lifeTime, MiddlePositionOverlay, InitialOpacityOverlay,
                                       MiddleOpacityOverlay, FinalOpacityOverlay);
}

void COpacityInterpolatorModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* COpacityInterpolatorModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
