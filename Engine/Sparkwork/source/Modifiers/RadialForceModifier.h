#pragma once
// Pushes particles whose x lies within Radius of Position x (a band, not a disc).
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CRadialForceModifier : public CModifier {
public:
    CRadialForceModifier();
    ~CRadialForceModifier() override;
    CRadialForceModifier(const CRadialForceModifier&) = default;
    CRadialForceModifier& operator=(const CRadialForceModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    kvrmath::Vec3<float> Position{10.0f, 0.0f, 10.0f};
    kvrmath::Vec3<float> Force{20.0f, 0.0f, 20.0f};
    float Radius = 20.0f;
    float Strength = 50.0f;
};

} // namespace Sparkwork
