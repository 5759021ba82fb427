/*
 * Holds the two end angles of a linear turn; the modifier keeps no running state, since age and
 * lifeTime come from the particle.
 */
#pragma once
// Sets the angle from InitialRate to FinalRate over the life.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CRotationRateModifier : public CModifier {
public:
    CRotationRateModifier();
    ~CRotationRateModifier() override;
    CRotationRateModifier(const CRotationRateModifier&) = default;
    CRotationRateModifier& operator=(const CRotationRateModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    // The angle in radians at age 0, not a speed.
    float InitialRate = 0.0f;
    float FinalRate = 1.0f;
};

} // namespace Sparkwork
