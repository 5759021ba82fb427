/*
 * Sets red, green and blue from one curve each, all evaluated at the same position, which
 * CurvePosition derives from age and life.
 */
#include "Sparkwork/source/Modifiers/ColorSplineModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/SplineCurves.h"
#include "Xml/XmlUtil.h"

namespace Sparkwork {

// Three curves from the start let the modifier act before anything is loaded.
CColorSplineModifier::CColorSplineModifier() : SplinesColor{{{0.0f, 0.2f}}, {{0.0f, 0.4f}}, {{0.0f, 0.6f}}} {
    m_type = ColorSplineModifierType;
}

CColorSplineModifier::~CColorSplineModifier() = default;

void CColorSplineModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    // The defaults go first, so loading an element with no SplinesColor child leaves the set empty
    // and Process then does nothing.
    SplinesColor.clear();
    for (TiXmlElement* c = kvrxml::IterateChildrenElementUpper(element, "SplinesColor", nullptr); c;
         c = kvrxml::IterateChildrenElementUpper(element, "SplinesColor", c))
        ReadSplineCurves(c, SplinesColor, true);
}

void CColorSplineModifier::Process(float /*dt*/, CParticle* p) {
    // The size test also guards the fixed indexes below.
    if (!Acts(p) || SplinesColor.size() != 3) return;
    const float x = CurvePosition(p->age, p->lifeTime);
    p->color.red = EvaluateCurve(SplinesColor[0], x, 0.0f);
    p->color.green = EvaluateCurve(SplinesColor[1], x, 0.0f);
    p->color.blue = EvaluateCurve(SplinesColor[2], x, 0.0f);
}

void CColorSplineModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CColorSplineModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
