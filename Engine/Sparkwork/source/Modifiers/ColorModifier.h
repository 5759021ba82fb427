/*
 * Declares a two-colour modifier that keeps no state per particle, so one instance can serve a
 * whole batch.
 */
#pragma once
// Colour from InitialColor to UltimateColor over the particle's life.
#include "Sparkwork/source/ColorFloat3.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CColorModifier : public CModifier {
public:
    CColorModifier();
    ~CColorModifier() override;
    CColorModifier(const CColorModifier&) = default;
    CColorModifier& operator=(const CColorModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    // Loops over this class's own Process, so a subclass that overrides Process must override this
    // too.
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    CColorFloat3 InitialColor{0.0f, 0.0f, 0.0f};
    CColorFloat3 UltimateColor{1.0f, 1.0f, 1.0f};
};

} // namespace Sparkwork
