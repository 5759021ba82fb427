/*
 * Scales x and z independently, each by its own curve over the particle's life. LoadContent
 * gathers the curves, and their order decides the axis: the first drives x, the second z.
 */
#include "Sparkwork/source/Modifiers/ScaleSeparateSplineModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/SplineCurves.h"
#include "Xml/XmlUtil.h"

namespace Sparkwork {

CScaleSeparateSplineModifier::CScaleSeparateSplineModifier()
    : SplinesSeparateScale{{{0.0f, 0.2f}}, {{0.0f, 0.4f}}} {
    m_type = ScaleSeparateSplineModifierType;
}

CScaleSeparateSplineModifier::~CScaleSeparateSplineModifier() = default;

void CScaleSeparateSplineModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    // The two default curves must go first, or they would count toward the two that Process
    // demands.
    SplinesSeparateScale.clear();
    // nullptr starts the search and c continues it, so the curves may be spread over several
    // elements of this name.
    for (TiXmlElement* c = kvrxml::IterateChildrenElementUpper(element, "SplinesSeparateScale", nullptr); c;
         c = kvrxml::IterateChildrenElementUpper(element, "SplinesSeparateScale", c))
        ReadSplineCurves(c, SplinesSeparateScale, true);
}

void CScaleSeparateSplineModifier::Process(float /*dt*/, CParticle* p) {
    // The size test also keeps both indexes below in range.
    if (!Acts(p) || SplinesSeparateScale.size() != 2) return;
    const float x = CurvePosition(p->age, p->lifeTime);
    p->scale.x = EvaluateCurve(SplinesSeparateScale[0], x, 1.0f);
    p->scale.z = EvaluateCurve(SplinesSeparateScale[1], x, 1.0f);
}

void CScaleSeparateSplineModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleSeparateSplineModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
