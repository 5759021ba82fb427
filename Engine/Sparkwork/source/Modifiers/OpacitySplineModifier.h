#pragma once
// Normal and overlay opacity from the first curve of each set; an empty set leaves its channel alone.
#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API COpacitySplineModifier : public CModifier {
public:
    COpacitySplineModifier();
    ~COpacitySplineModifier() override;
    COpacitySplineModifier(const COpacitySplineModifier&) = default;
    COpacitySplineModifier& operator=(const COpacitySplineModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    SplineCurveSet SplineOpacity;
    SplineCurveSet SplineOpacityOverlay; // values not limited
};

} // namespace Sparkwork
