/*
 * Declares an oscillating opacity modifier that stores only settings; the phase comes from the
 * particle's age, not from a counter kept here.
 */
#pragma once
// Both opacities swing between their minimum and maximum; a pair of zeros sets 0.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API COpacityOscillatorModifier : public CModifier {
public:
    COpacityOscillatorModifier();
    ~COpacityOscillatorModifier() override;
    COpacityOscillatorModifier(const COpacityOscillatorModifier&) = default;
    COpacityOscillatorModifier& operator=(const COpacityOscillatorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float Frequency = 5.0f;
    float MinimumOpacity = 0.0f;
    float MaximumOpacity = 1.0f;
    // This frequency has no effect while both overlay limits are 0, as they are by default;
    // raising the maximum turns the swing on.
    float FrequencyOverlay = 5.0f;
    float MinimumOpacityOverlay = 0.0f;
    float MaximumOpacityOverlay = 0.0f;
};

} // namespace Sparkwork
