#pragma once
// Turns the particle along its velocity in the x/z plane, plus RotationOffset, reduced once into about
// -pi..pi.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CTrajectoryRotationModifier : public CModifier {
public:
    CTrajectoryRotationModifier();
    ~CTrajectoryRotationModifier() override;
    CTrajectoryRotationModifier(const CTrajectoryRotationModifier&) = default;
    CTrajectoryRotationModifier& operator=(const CTrajectoryRotationModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float RotationOffset = 1.0f;
};

} // namespace Sparkwork
