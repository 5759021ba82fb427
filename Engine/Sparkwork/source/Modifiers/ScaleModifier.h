#pragma once
// Scales x and z of the release scale from InitialScale to UltimateScale over the life.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleModifier : public CModifier {
public:
    CScaleModifier();
    ~CScaleModifier() override;
    CScaleModifier(const CScaleModifier&) = default;
    CScaleModifier& operator=(const CScaleModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float InitialScale = 1.0f;
    float UltimateScale = 0.0f;
};

} // namespace Sparkwork
