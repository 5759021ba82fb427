#pragma once
// Red, green and blue from three curves over the particle's life; acts only with exactly three curves.
#include "Sparkwork/source/Interpolation.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CColorSplineModifier : public CModifier {
public:
    CColorSplineModifier();
    ~CColorSplineModifier() override;
    CColorSplineModifier(const CColorSplineModifier&) = default;
    CColorSplineModifier& operator=(const CColorSplineModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    SplineCurveSet SplinesColor;
};

} // namespace Sparkwork
