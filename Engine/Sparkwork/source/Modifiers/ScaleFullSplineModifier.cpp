/*
 * Sets a particle's scale from its age through the first curve of a set. LoadContent replaces the
 * default curve with those read from XML, Process evaluates the first one, and Clone copies the
 * modifier with a reduced set.
 */
#include "Sparkwork/source/Modifiers/ScaleFullSplineModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/SplineCurves.h"
#include "Xml/XmlUtil.h"

namespace Sparkwork {

CScaleFullSplineModifier::CScaleFullSplineModifier() : ScaleFullSpline{{{0.0f, 1.0f}, {1.0f, 0.0f}}} {
    m_type = ScaleFullSplineModifierType;
}

CScaleFullSplineModifier::~CScaleFullSplineModifier() = default;

void CScaleFullSplineModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    // Drops the constructor's curve so that it cannot stay in front of the loaded ones, where
    // Process would use it.
    ScaleFullSpline.clear();
    ReadSplineCurves(kvrxml::FirstChildElementUpper(element, "ScaleFullSpline"), ScaleFullSpline, true);
}

void CScaleFullSplineModifier::Process(float /*dt*/, CParticle* p) {
    // A first curve without points carries no scale: the particle keeps its own.
    if (!Acts(p) || ScaleFullSpline.empty() || ScaleFullSpline.front().empty()) return;
    const float v = EvaluateCurve(ScaleFullSpline.front(), CurvePosition(p->age, p->lifeTime), 0.0f);
    p->scale.x = v;
    p->scale.y = 0.0f;
    p->scale.z = v;
}

void CScaleFullSplineModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CScaleFullSplineModifier::Clone() {
    auto* copy = new CScaleFullSplineModifier(*this);
    // Process looks at the first curve alone, so the copy needs no others.
    copy->ScaleFullSpline = FirstCurveOnly(ScaleFullSpline);
    return copy;
}

} // namespace Sparkwork
