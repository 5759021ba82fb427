#pragma once
// Scale x and z through three points (absolute, not relative to the release scale).
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleInterpolatorModifier : public CModifier {
public:
    CScaleInterpolatorModifier();
    ~CScaleInterpolatorModifier() override;
    CScaleInterpolatorModifier(const CScaleInterpolatorModifier&) = default;
    CScaleInterpolatorModifier& operator=(const CScaleInterpolatorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float InitialScale = 1.0f;
    float MiddleScale = 0.0f;
    float MiddlePosition = 0.5f;
    float FinalScale = 1.0f;
};

} // namespace Sparkwork
