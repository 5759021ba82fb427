/*
 * Fires an event at random intervals while its object is enabled and no blocker is.
 */
#include "Regions/GlintTimer.h"

#include "KVRCore/Helpers.h"

void CGlintTimer::Restart() {
    m_timer = 0.0f;
    m_interval = m_spec.firstFrom + m_spec.firstSpan * RandomFloat01();
}

void CGlintTimer::Step(CBaseRegion& region, float dt) {
    // Counted before the checks, so a wait past the interval fires as soon as they pass.
    m_timer += dt;
    if (!region.IsObjectEnabled(m_spec.findObject)) return;
    if (m_spec.blocker && region.IsObjectEnabled(m_spec.blocker)) return;
    if (m_timer <= m_interval) return;
    m_timer = 0.0f;
    m_interval = m_spec.nextFrom + m_spec.nextSpan * RandomFloat01();
    region.FireEvent(m_spec.event, 0, nullptr, -1);
}
