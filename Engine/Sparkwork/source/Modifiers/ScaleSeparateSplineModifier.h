#pragma once
// Scale x and z from two curves; acts only with exactly two curves.
#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleSeparateSplineModifier : public CModifier {
public:
    CScaleSeparateSplineModifier();
    ~CScaleSeparateSplineModifier() override;
    CScaleSeparateSplineModifier(const CScaleSeparateSplineModifier&) = default;
    CScaleSeparateSplineModifier& operator=(const CScaleSeparateSplineModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    SplineCurveSet SplinesSeparateScale;
};

} // namespace Sparkwork
