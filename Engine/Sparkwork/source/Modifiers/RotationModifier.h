#pragma once
// Turns the particle by RotationRate radians per second on top of its own spin.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CRotationModifier : public CModifier {
public:
    CRotationModifier();
    ~CRotationModifier() override;
    CRotationModifier(const CRotationModifier&) = default;
    CRotationModifier& operator=(const CRotationModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float RotationRate = 1.0f;
};

} // namespace Sparkwork
