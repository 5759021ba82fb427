#include "Sparkwork/source/Modifier.h"

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CModifier::~CModifier() = default;

void CModifier::LoadContent(TiXmlElement* element) {
    xml::ReadString(element, "ModifierName", m_name);
    xml::ReadBool(element, "Enabled", m_enabled);
}

void CModifier::CloneBaseSettings(CModifier* target) {
    if (!target) return;
    target->m_name = m_name;
    target->m_enabled = m_enabled;
    target->m_type = m_type;
}

bool CModifier::Acts(const CParticle* particle) const {
    return m_enabled && particle && particle->alive;
}

} // namespace Sparkwork
