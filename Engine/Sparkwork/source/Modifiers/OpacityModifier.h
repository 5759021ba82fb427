#pragma once
// Both opacities from their initial to their ultimate value over the life; a pair of zeros sets 0.
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API COpacityModifier : public CModifier {
public:
    COpacityModifier();
    ~COpacityModifier() override;
    COpacityModifier(const COpacityModifier&) = default;
    COpacityModifier& operator=(const COpacityModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float InitialOpacity = 1.0f;
    float UltimateOpacity = 0.0f;
    float InitialOpacityOverlay = 0.0f;
    float UltimateOpacityOverlay = 0.0f;
};

} // namespace Sparkwork
