/*
 * Adds a constant push to particles inside an axis-aligned x/z rectangle centred on Position.
 * LoadContent reads the settings, Process derives the edges from them on each call, and
 * ProcessBatch goes through ProcessEach.
 */
#include "Sparkwork/source/Modifiers/RectangleForceModifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CRectangleForceModifier::CRectangleForceModifier() {
    m_type = RectangleForceModifierType;
}

CRectangleForceModifier::~CRectangleForceModifier() = default;

void CRectangleForceModifier::LoadContent(TiXmlElement* element) {
    CModifier::LoadContent(element);
    xml::ReadVec3(element, "Position", Position);
    xml::ReadVec3(element, "Force", Force);
    xml::ReadFloat(element, "Width", Width);
    xml::ReadFloat(element, "Height", Height);
    xml::ReadFloat(element, "Strength", Strength);
}

void CRectangleForceModifier::Process(float dt, CParticle* particle) {
    if (!Acts(particle)) return;
    CParticle* p = particle;
    const float px = p->position.x, pz = p->position.z;
    // A particle exactly on an edge gets no push, and a zero Width or Height leaves nothing
    // inside.
    if (Left() < px && px < Right() && Top() < pz && pz < Bottom()) {
        // With Strength 50 and dt 0.01 s is 0.5, so a Force.x of 20 adds 10 to velocity.x.
        const float s = Strength * dt;
        p->velocity.x += Force.x * s;
        p->velocity.z += Force.z * s;
    }
}

void CRectangleForceModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    ProcessEach(*this, dt, particles, n);
}

CModifier* CRectangleForceModifier::Clone() {
    return CloneModifier(*this);
}

} // namespace Sparkwork
