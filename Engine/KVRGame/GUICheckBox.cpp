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
    if (!m_models[0] && m_w > 0.0f && m_h > 0.0f) {
        float s = std::min(m_w, m_h) / 2;
        DrawRect(-s, -s, s, s, 0x80FFFFFF, alpha);
    }
    CGUIBaseObject::RenderContent(alpha);
    if (!m_checked) return 0;
    if (m_mark) {
        m_mark->SetWorldMatrix3D(m_temp);
        m_mark->SetAlpha(alpha);
        m_mark->SetRender2D(m_render2D);
        return m_mark->Render();
    }
    if (m_w > 0.0f && m_h > 0.0f) {
        float s = std::min(m_w, m_h) / 4;
        return DrawRect(-s, -s, s, s, m_textColor, alpha);
    }
    return 0;
}

} // namespace kvrgame
