#pragma once
// Limits the x/z speed to MaximumSpeed (y neither counts nor is limited).
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CSpeedClampModifier : public CModifier {
public:
    CSpeedClampModifier();
    ~CSpeedClampModifier() override;
    CSpeedClampModifier(const CSpeedClampModifier&) = default;
    CSpeedClampModifier& operator=(const CSpeedClampModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float MaximumSpeed = 10.0f;
};

} // namespace Sparkwork
