#pragma once
// Uniform scale from the first curve: x and z take its value, y becomes 0.
#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleFullSplineModifier : public CModifier {
public:
    CScaleFullSplineModifier();
    ~CScaleFullSplineModifier() override;
    CScaleFullSplineModifier(const CScaleFullSplineModifier&) = default;
    CScaleFullSplineModifier& operator=(const CScaleFullSplineModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    SplineCurveSet ScaleFullSpline;
};

} // namespace Sparkwork
