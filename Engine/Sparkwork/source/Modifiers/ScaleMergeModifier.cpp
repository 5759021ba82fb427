/*
 * Draws the scale toward MergeScale, starting each call from the scale the particle has at that
 * moment. The blend therefore compounds, and its result depends on how often Process runs, not on
 * age alone.
 */
#include "Sparkwork/source/Modifiers/ScaleMergeModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CScaleMergeModifier::CScaleMergeModifier() {
    m_type = ScaleMergeModifierType;
}

CScaleMergeModifier::~CScaleMergeModifier() = default;

void CScaleMergeModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadFloat(element, "MergeScale", MergeScale);
    xml::ReadFloat(element, "MergeCoefficient", MergeCoefficient);
}

void CScaleMergeModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // At age 2 with coefficient 0.05 and MergeScale 0.3, k is 0.1 and m is 0.03, so a scale of 1
    // becomes 0.93.
    const float k = p->age * MergeCoefficient;
    const float m = k * MergeScale;
    p->scale.x = p->scale.x * (1.0f - k) + m;
    p->scale.y = p->scale.y * (1.0f - k) + m;
    p->scale.z = p->scale.z * (1.0f - k) + m;
}

void CScaleMergeModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleMergeModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
