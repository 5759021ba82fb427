/*
 * Supplies the shared part of every modifier: the common settings, read from XML or copied, and a
 * batch loop through the virtual Process.
 */
#include "Sparkwork/source/Modifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CModifier::~CModifier() = default;

void CModifier::LoadContent(TiXmlElement* element) {
    xml::ReadString(element, "ModifierName", m_name);
    xml::ReadBool(element, "Enabled", m_enabled);
}

// The target should be of the same kind, since m_type is overwritten.
void CModifier::CloneBaseSettings(CModifier* target) {
    if (!target) return;
    target->m_name = m_name;
    target->m_enabled = m_enabled;
    target->m_type = m_type;
}

void CModifier::ProcessBatch(float dt, CParticle* const* particles, size_t n) {
    for (size_t i = 0; i < n; ++i) Process(dt, particles[i]);
}

} // namespace Sparkwork
