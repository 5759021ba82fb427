/*
 * Mixes MergeColor into the colour the particle already has, so the result depends on earlier
 * modifiers and, where the colour is kept between updates, builds up from one update to the next.
 */
#include "Sparkwork/source/Modifiers/ColorMergeModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CColorMergeModifier::CColorMergeModifier() {
    m_type = ColorMergeModifierType;
}

CColorMergeModifier::~CColorMergeModifier() = default;

void CColorMergeModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadColor(element, "MergeColor", MergeColor);
}

void CColorMergeModifier::Process(float /*dt*/, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    // The share depends on age alone, not on lifeTime: at age 5 it is 0.35, so red 0 with
    // MergeColor.red 1 becomes 0.35.
    const float k = static_cast<float>(p->age * 0.07);
    p->color.red = p->color.red * (1.0f - k) + MergeColor.red * k;
    p->color.green = p->color.green * (1.0f - k) + MergeColor.green * k;
    p->color.blue = p->color.blue * (1.0f - k) + MergeColor.blue * k;
}

void CColorMergeModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CColorMergeModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
