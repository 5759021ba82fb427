#pragma once
// Blends the colour toward MergeColor by a factor that grows with age (not limited to 1).
#include "Sparkwork/source/ColorFloat3.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CColorMergeModifier : public CModifier {
public:
    CColorMergeModifier();
    ~CColorMergeModifier() override;
    CColorMergeModifier(const CColorMergeModifier&) = default;
    CColorMergeModifier& operator=(const CColorMergeModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    CColorFloat3 MergeColor{1.0f, 1.0f, 1.0f};
};

} // namespace Sparkwork
