/*
 * Resizes a particle linearly over its life. Each call starts from releaseScale, not from the
 * current scale, so repeated calls do not compound.
 */
#include "Sparkwork/source/Modifiers/ScaleModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CScaleModifier::CScaleModifier() {
    m_type = ScaleModifierType;
}

CScaleModifier::~CScaleModifier() = default;

void CScaleModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "InitialScale", InitialScale);
    xml::ReadFloat(element, "UltimateScale", UltimateScale);
}

void CScaleModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float f = p->age / p->lifeTime;
    // Going from 1 to 0, the factor at age 1 of lifeTime 4 is 0.75, so a release scale of 2
    // becomes 1.5; y is left alone.
    const float factor = InitialScale + (UltimateScale - InitialScale) * f;
    p->scale.x = p->releaseScale.x * factor;
    p->scale.z = p->releaseScale.z * factor;
}

void CScaleModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
