#pragma once
// A one-line edit box. While it has the focus it takes the text typed in the frame (SDL text input, UTF-8
// to wide text) and Backspace; a click on it gives it the focus, a press elsewhere takes the focus away.
// Text is limited by MaxChar characters and, when MaxLength is set, by its width in layout units.
#include <string>

#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUIEditBox : public CGUIBaseObject {
public:
    explicit CGUIEditBox(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIEditBox() override;

    void SetFocus(int focus);
    int GetFocus() const { return m_focus; }
    // Replaces the text, cut to the limits.
    void SetText(const std::wstring& text) override;
    void Clear() { m_text.clear(); }
    // Appends typed text, character by character while it fits; control characters are dropped.
    void InsertText(const std::wstring& typed);
    void SetMaxChar(int count);
    void SetMaxLength(float width) { m_maxWidth = width > 0.0f ? width : 0.0f; }

    long Update(float dt, CMouseCursor* cursor) override;
    long Release(int flags) override;
    using CGUIBaseObject::Release;

protected:
    long LoadOwn(TiXmlElement* element, unsigned long flags) override;
    void OnClick(const Vec3f& local) override;
    long RenderContent(float alpha) override;

private:
    bool Fits(const std::wstring& text) const;
    int m_focus = 0;
    int m_maxChar = 256;
    float m_maxWidth = 0.0f;
    float m_blink = 0.0f;
    bool m_textInputStarted = false;
};

} // namespace kvrgame
