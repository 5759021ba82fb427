/*
 * Holds the frequency and limits of the swing, shared by the particles it processes; the phase
 * comes from each particle's age.
 */
#pragma once
// Scale x and z swing between MinimumScale and MaximumScale.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleOscillatorModifier : public CModifier {
public:
    CScaleOscillatorModifier();
    ~CScaleOscillatorModifier() override;
    CScaleOscillatorModifier(const CScaleOscillatorModifier&) = default;
    CScaleOscillatorModifier& operator=(const CScaleOscillatorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float Frequency = 5.0f;
    // An absolute scale, not a factor of releaseScale; at 0 the particle has no extent in x and z.
    float MinimumScale = 0.0f;
    float MaximumScale = 1.0f;
};

} // namespace Sparkwork
