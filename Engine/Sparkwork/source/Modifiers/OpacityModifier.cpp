/*
 * Writes both opacity channels whenever it acts, each by a straight line over the particle's life.
 * Neither reads its old value, so what an earlier modifier put in either channel is lost.
 */
#include "Sparkwork/source/Modifiers/OpacityModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

COpacityModifier::COpacityModifier() {
    m_type = OpacityModifierType;
}

COpacityModifier::~COpacityModifier() = default;

void COpacityModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat01(element, "InitialOpacity", InitialOpacity);
    xml::ReadFloat01(element, "UltimateOpacity", UltimateOpacity);
    xml::ReadFloat01(element, "InitialOpacityOverlay", InitialOpacityOverlay);
    xml::ReadFloat01(element, "UltimateOpacityOverlay", UltimateOpacityOverlay);
}

void COpacityModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float f = p->age / p->lifeTime;
    // The line would give 0 here as well, except with lifeTime 0, where f is not a finite number.
    if (InitialOpacity == 0.0f && UltimateOpacity == 0.0f)
        p->opacity = 0.0f;
    else
        p->opacity = InitialOpacity + (UltimateOpacity - InitialOpacity) * f;
    // The defaults take this path, so a modifier set up only for normal opacity still clears the
    // overlay.
    if (InitialOpacityOverlay == 0.0f && UltimateOpacityOverlay == 0.0f)
        p->opacityOverlay = 0.0f;
    else
        p->opacityOverlay = InitialOpacityOverlay + (UltimateOpacityOverlay - InitialOpacityOverlay) * f;
}

void COpacityModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* COpacityModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
