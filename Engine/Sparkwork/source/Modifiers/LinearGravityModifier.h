#pragma once
// A constant pull on x and z velocity (y has no effect).
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CLinearGravityModifier : public CModifier {
public:
    CLinearGravityModifier();
    ~CLinearGravityModifier() override;
    CLinearGravityModifier(const CLinearGravityModifier&) = default;
    CLinearGravityModifier& operator=(const CLinearGravityModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    kvrmath::Vec3<float> Gravity{0.0f, 0.0f, -10.0f};
};

} // namespace Sparkwork
