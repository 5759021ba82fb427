/*
 * Runs a timed sweep of a mask's height, started by one event and ended by another, and draws the
 * picture through the mask.
 */
#include "Regions/MaskSweep.h"

#include "Regions/RegionDraw.h"

bool CMaskSweep::OnEvent(const wchar_t* event) {
    if (!regiondraw::IsEvent(event, m_spec.startEvent)) return false;
    m_sweeping = 1;
    m_time = 0.0f;
    m_height = m_spec.y0;
    return true;
}

void CMaskSweep::Step(CBaseRegion& region, float dt) {
    if (!m_sweeping) return;
    // m_time is progress from 0 to 1, not seconds: a rate of 0.5 gives a sweep of 2 s.
    m_time += dt * m_spec.rate;
    if (m_time < 1.0f) {
        m_height = (1.0f - m_time) * m_spec.y0 + m_time * m_spec.y1;
        return;
    }
    // Cleared before the event fires, so a sweep restarted by that event is not stopped here.
    m_sweeping = 0;
    region.FireEvent(m_spec.endEvent, 0, nullptr, -1);
}

bool CMaskSweep::Render(CBaseRegion& region, const SBackRenderObject& entry) {
    if (m_spec.onlyWhileSweeping && !m_sweeping) return false;
    if (regiondraw::IsEntry(entry, m_spec.mask)) return true;
    if (!regiondraw::IsEntry(entry, m_spec.picture)) return false;
    regiondraw::RenderMasked(region, m_spec.mask, m_height, entry.nameModel,
                             {{nullptr, 0.0f, regiondraw::EPart::kInPlace}});
    return true;
}
