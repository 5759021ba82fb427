/*
 * Evaluates one curve for each opacity channel at a shared position in the particle's life.
 */
#include "Sparkwork/source/Modifiers/OpacitySplineModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/SplineCurves.h"
#include "Xml/XmlUtil.h"

namespace Sparkwork {

// The overlay set starts with one empty curve, not as an empty set, so Process evaluates and
// writes that channel even before loading.
COpacitySplineModifier::COpacitySplineModifier()
    : SplineOpacity{{{0.0f, 1.0f}, {1.0f, 0.0f}}}, SplineOpacityOverlay{SplineCurve{}} {
    m_type = OpacitySplineModifierType;
}

COpacitySplineModifier::~COpacitySplineModifier() = default;

void COpacitySplineModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    // Both sets are emptied so that no default curve survives a load.
    SplineOpacity.clear();
    SplineOpacityOverlay.clear();
    ReadSplineCurves(kvrxml::FirstChildElementUpper(element, "SplineOpacity"), SplineOpacity, true);
    ReadSplineCurves(kvrxml::FirstChildElementUpper(element, "SplineOpacityOverlay"), SplineOpacityOverlay,
                     false);
}

void COpacitySplineModifier::Process(float /*dt*/, CParticle* p) {
    if (!Acts(p)) return;
    const float x = CurvePosition(p->age, p->lifeTime);
    if (!SplineOpacity.empty()) p->opacity = EvaluateCurve(SplineOpacity.front(), x, 0.0f);
    if (!SplineOpacityOverlay.empty())
        p->opacityOverlay = EvaluateCurve(SplineOpacityOverlay.front(), x, 0.0f);
}

void COpacitySplineModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* COpacitySplineModifier::Clone() {
    // The copy constructor brings over the whole sets, which are then replaced by what
    // FirstCurveOnly returns; Process reads no curve beyond the front one.
    auto* copy = new COpacitySplineModifier(*this);
    copy->SplineOpacity = FirstCurveOnly(SplineOpacity);
    copy->SplineOpacityOverlay = FirstCurveOnly(SplineOpacityOverlay);
    return copy;
}

} // namespace Sparkwork
