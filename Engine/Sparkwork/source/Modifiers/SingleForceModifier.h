#pragma once
// A force swinging with the particle's age; both x and z get the same push.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CSingleForceModifier : public CModifier {
public:
    CSingleForceModifier();
    ~CSingleForceModifier() override;
    CSingleForceModifier(const CSingleForceModifier&) = default;
    CSingleForceModifier& operator=(const CSingleForceModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float Frequency = 2.0f;
    float Amplitude = 500.0f;
    float Rotation = 0.0f;
};

} // namespace Sparkwork
