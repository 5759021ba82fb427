/*
 * Declares a colour modifier whose settings are plain public fields and whose result depends on
 * them and on the particle's age and life, so one instance serves many particles.
 */
#pragma once
// Colour through three points: initial, middle (at MiddlePosition of the life), final.
#include "Sparkwork/source/ColorFloat3.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CColorInterpolatorModifier : public CModifier {
public:
    CColorInterpolatorModifier();
    ~CColorInterpolatorModifier() override;
    CColorInterpolatorModifier(const CColorInterpolatorModifier&) = default;
    CColorInterpolatorModifier& operator=(const CColorInterpolatorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    // The defaults go from black to white at half life and back to black.
    CColorFloat3 InitialColor{0.0f, 0.0f, 0.0f};
    CColorFloat3 MiddleColor{1.0f, 1.0f, 1.0f};
    float MiddlePosition = 0.5f;
    CColorFloat3 FinalColor{0.0f, 0.0f, 0.0f};
};

} // namespace Sparkwork
