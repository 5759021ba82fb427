/*
 * Describes the rectangle by centre and size and computes its edges on demand, so a change to
 * Position, Width or Height takes effect at the next test.
 */
#pragma once
// Pushes particles strictly inside a rectangle of the x/z plane.
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

class SPARKWORK_API CRectangleForceModifier : public CModifier {
public:
    CRectangleForceModifier();
    ~CRectangleForceModifier() override;
    CRectangleForceModifier(const CRectangleForceModifier&) = default;
    CRectangleForceModifier& operator=(const CRectangleForceModifier&) = default;

    void LoadContent(TiXmlElement* element) override;
    void Process(float dt, CParticle* particle) override;
    void ProcessBatch(float dt, CParticle* const* particles, size_t n) override;
    CModifier* Clone() override;

    float Left() const { return Position.x - Width * 0.5f; }
    float Right() const { return Position.x + Width * 0.5f; }
    // Top is the lower z and Bottom the higher one: with Position.z 10 and Height 10 they are 5
    // and 15.
    float Top() const { return Position.z - Height * 0.5f; }
    float Bottom() const { return Position.z + Height * 0.5f; }

    kvrmath::Vec3<float> Position{10.0f, 0.0f, 10.0f};
    kvrmath::Vec3<float> Force{20.0f, 0.0f, 20.0f};
    float Width = 20.0f;
    // Extent along z, not y.
    float Height = 10.0f;
    float Strength = 50.0f;
};

} // namespace Sparkwork
