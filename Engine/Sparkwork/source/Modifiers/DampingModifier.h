#pragma once
// Slows x and z velocity against the particle's acceleration (its release impulse).
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CDampingModifier : public CModifier {
public:
    CDampingModifier();
    ~CDampingModifier() override;
    CDampingModifier(const CDampingModifier&) = default;
    CDampingModifier& operator=(const CDampingModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float DampingCoefficient = 5.0f;
};

} // namespace Sparkwork
