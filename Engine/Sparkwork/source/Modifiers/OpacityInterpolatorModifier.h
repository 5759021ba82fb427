/*
 * Declares a modifier with two sets of settings, one for normal and one for overlay opacity, that
 * share no values.
 */
#pragma once
// Both opacities through three points; a channel whose three values are 0 is left alone.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API COpacityInterpolatorModifier : public CModifier {
public:
    COpacityInterpolatorModifier();
    ~COpacityInterpolatorModifier() override;
    COpacityInterpolatorModifier(const COpacityInterpolatorModifier&) = default;
    COpacityInterpolatorModifier& operator=(const COpacityInterpolatorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    // By default opacity falls from 1 to 0 at half life and returns to 1.
    float InitialOpacity = 1.0f;
    float MiddleOpacity = 0.0f;
    float MiddlePosition = 0.5f;
    float FinalOpacity = 1.0f;
    // The three overlay opacities start at 0, so the overlay is untouched until one of them is
    // changed.
    float InitialOpacityOverlay = 0.0f;
    float MiddleOpacityOverlay = 0.0f;
    float MiddlePositionOverlay = 0.5f;
    float FinalOpacityOverlay = 0.0f;
};

} // namespace Sparkwork
