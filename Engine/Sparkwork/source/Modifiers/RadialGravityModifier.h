/*
 * Holds the settings of a ring-shaped pull in the x/z plane; the defaults apply until LoadContent
 * reads others.
 */
#pragma once
// Pulls particles between InnerRadius and Radius toward Position, harder nearer the centre.
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CRadialGravityModifier : public CModifier {
public:
    CRadialGravityModifier();
    ~CRadialGravityModifier() override;
    CRadialGravityModifier(const CRadialGravityModifier&) = default;
    CRadialGravityModifier& operator=(const CRadialGravityModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    kvrmath::Vec3<float> Position{10.0f, 0.0f, 10.0f};
    float Radius = 50.0f;
    // Bounds the pull near the centre, where Radius^2 / d^2 grows without limit: with the defaults
    // it stays below 2500 / 25 = 100.
    float InnerRadius = 5.0f;
    float Strength = 50.0f;
};

} // namespace Sparkwork
