#pragma once
// Blends all three scale axes toward MergeScale by a factor that grows with age (not limited to 1).
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CScaleMergeModifier : public CModifier {
public:
    CScaleMergeModifier();
    ~CScaleMergeModifier() override;
    CScaleMergeModifier(const CScaleMergeModifier&) = default;
    CScaleMergeModifier& operator=(const CScaleMergeModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float MergeScale = 0.3f;
    float MergeCoefficient = 0.05f;
};

} // namespace Sparkwork
