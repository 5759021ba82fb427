/*
 * Keeps a value from 0 to 1 and maps it to a thumb position across the width, with local x 0 at
 * the centre. Loading, pressing and dragging go through SetValue, so its clamp holds for each of
 * them; RenderContent does the reverse mapping.
 */
#include "KVRGame/GUISlider.h"

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/Helpers.h"
#include "KVRGame/StaticObject3D.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

CGUISlider::CGUISlider(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"Slider";
}
CGUISlider::~CGUISlider() = default;

long CGUISlider::LoadOwn(TiXmlElement* element, unsigned long flags) {
    SetValue(kvrxml::AttrFloat(element, "Value", 0.0f));
    m_trackColor = kvrxml::AttrDword(element, "ColorTrack", m_trackColor);
    std::wstring thumb;
    m_thumb.reset();
    if (kvrxml::AttrW(element, "ModelThumb", thumb) && !thumb.empty()) {
        // A named thumb that can't be loaded fails the whole load; a missing or empty name just
        // leaves the plain bar.
        m_thumb = LoadExtraModel(thumb, flags);
        if (!m_thumb) return E_FAIL;
    }
    return 0;
}

long CGUISlider::Release(int flags) {
    m_thumb.reset();
    return CGUIBaseObject::Release(flags);
}

void CGUISlider::SetValue(float value) {
    if (!(value >= 0.0f)) value = 0.0f; // also NaN
    m_value = value > 1.0f ? 1.0f : value;
}

void CGUISlider::OnPress(const Vec3f& local) {
    // With a width of 200, a press at x 50 gives (50 + 100) / 200 = 0.75. A zero width would
    // divide by zero.
    if (m_w > 0.0f) SetValue((local.x + m_w / 2) / m_w);
}
void CGUISlider::OnDrag(const Vec3f& local) {
    OnPress(local);
}

long CGUISlider::RenderContent(float alpha) {
    CGUIBaseObject::RenderContent(alpha);
    float x = (m_value - 0.5f) * m_w;
    if (m_thumb) {
        m_thumb->SetWorldMatrix3D(Mat4f::Translation(x, 0.0f, 0.0f) * m_temp);
        m_thumb->SetAlpha(alpha);
        m_thumb->SetRender2D(m_render2D);
        return m_thumb->Render();
    }
    if (!m_models[0] && m_w > 0.0f) {
        float t = std::fmax(2.0f, m_h / 6);
        DrawRect(-m_w / 2, -t / 2, m_w / 2, t / 2, m_trackColor, alpha);
    }
    if (m_w > 0.0f && m_h > 0.0f) DrawRect(x - 5.0f, -m_h / 2, x + 5.0f, m_h / 2, m_textColor, alpha);
    return 0;
}

} // namespace kvrgame
