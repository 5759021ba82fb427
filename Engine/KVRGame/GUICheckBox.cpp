#include "KVRGame/GUICheckBox.h"

#include <algorithm>
#include <tinyxml.h>

#include "KVRCore/Helpers.h"
#include "KVRGame/StaticObject3D.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

CGUICheckBox::CGUICheckBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"CheckBox";
}
CGUICheckBox::~CGUICheckBox() = default;

long CGUICheckBox::LoadOwn(TiXmlElement* element, unsigned long flags) {
    m_checked = kvrxml::AttrBool(element, "Checked", false) ? 1 : 0;
    std::wstring mark;
    m_mark.reset();
    if (kvrxml::AttrW(element, "ModelCheck", mark) && !mark.empty()) {
        m_mark = LoadExtraModel(mark, flags);
        if (!m_mark) return E_FAIL;
    }
    return 0;
}

long CGUICheckBox::Release(int flags) {
    m_mark.reset();
    return CGUIBaseObject::Release(flags);
}

void CGUICheckBox::OnClick(const Vec3f&) {
    m_checked = !m_checked;
}

long CGUICheckBox::RenderContent(float alpha) {
    const float s = std::min(m_w, m_h) / 2;
    const float x = BoxCentreX(s);
    if (!m_models[0] && s > 0.0f) DrawRect(x - s, -s, x + s, s, 0x80FFFFFF, alpha);
    CGUIBaseObject::RenderContent(alpha);
    if (!m_checked) return 0;
    if (m_mark) {
        m_mark->SetWorldMatrix3D(m_temp);
        m_mark->SetAlpha(alpha);
        m_mark->SetRender2D(m_render2D);
        return m_mark->Render();
    }
    if (s > 0.0f) return DrawRect(x - s / 2, -s / 2, x + s / 2, s / 2, m_textColor, alpha);
    return 0;
}

// The drawn box stands just before its text, so a caption never runs through it. A caption wider than the
// box wraps inside its width, so its widest line is at most that width.
float CGUICheckBox::BoxCentreX(float s) const {
    if (m_models[0] || m_text.empty() || m_font.Empty()) return 0.0f;
    float text = GetTextWidth(m_text);
    if (m_w > 0.0f) text = std::min(text, m_w);
    if (m_textFormat & 4) return -m_w / 2 - 1.5f * s;
    if (m_textFormat & 8) return m_w / 2 - text - 1.5f * s;
    return -text / 2 - 1.5f * s;
}

} // namespace kvrgame
