/*
 * Holds a line of text that grows and shrinks at its end, and accepts a typed character only when
 * the result passes Fits. Update feeds Backspace and the frame's typed text into m_text while the
 * box has the focus, and RenderContent adds a blinking caret. The focus is tied to SDL text input,
 * which is global to the program, so release and destruction both go through SetFocus(0) to give
 * it back.
 */
#include "KVRGame/GUIEditBox.h"

#include <SDL.h>
#include <cmath>
#include <tinyxml.h>

#include "KVRCore/InputSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
constexpr int kVKBack = 0x08;
constexpr int kMaxCharLimit = 4096;
} // namespace

CGUIEditBox::CGUIEditBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"EditBox";
    m_textFormat = 4 | 16;
}
CGUIEditBox::~CGUIEditBox() {
    SetFocus(0);
}

long CGUIEditBox::LoadOwn(TiXmlElement* element, unsigned long) {
    if (!kvrxml::HasAttr(element, "Align")) m_textFormat = 4 | 16;
    SetMaxChar(kvrxml::AttrInt(element, "MaxChar", 256));
    SetMaxLength(kvrxml::AttrFloat(element, "MaxLength", 0.0f));
    if (kvrxml::AttrBool(element, "Focus", false)) SetFocus(1);
    SetText(m_text);
    return 0;
}

long CGUIEditBox::Release(int flags) {
    SetFocus(0);
    return CGUIBaseObject::Release(flags);
}

void CGUIEditBox::SetMaxChar(int count) {
    // An out-of-range count falls back to 256 instead of being clamped: 5000 gives 256, not 4096.
    m_maxChar = (count > 0 && count <= kMaxCharLimit) ? count : 256;
}

bool CGUIEditBox::Fits(const std::wstring& text) const {
    if (static_cast<int>(text.size()) > m_maxChar) return false;
    // A zero m_maxWidth or a missing font switches the width test off, leaving the character count
    // as the limit.
    if (m_maxWidth > 0.0f && !m_font.Empty() && m_font.GetTextWidth(text) > m_maxWidth) return false;
    return true;
}

void CGUIEditBox::SetText(const std::wstring& text) {
    m_text.clear();
    InsertText(text);
}

void CGUIEditBox::InsertText(const std::wstring& typed) {
    for (wchar_t c : typed) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        std::wstring next = m_text + c;
        // Stops at the first character that does not fit instead of trying later, narrower ones.
        // With a limit of 3 and "ab" in the box, typing "cd" gives "abc".
        if (!Fits(next)) break;
        m_text.swap(next);
    }
}

void CGUIEditBox::SetFocus(int focus) {
    m_focus = focus ? 1 : 0;
    // Restarts the blink so that the caret shows at once when the focus arrives.
    m_blink = 0.0f;
    // Text input is switched on only when nobody else keeps it on, and off again only by us.
    if (m_focus && !m_textInputStarted && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        m_textInputStarted = true;
    } else if (!m_focus && m_textInputStarted) {
        SDL_StopTextInput();
        m_textInputStarted = false;
    }
}

void CGUIEditBox::OnClick(const Vec3f&) {
    SetFocus(1);
}

long CGUIEditBox::Update(float dt, CMouseCursor* cursor) {
    long r = CGUIBaseObject::Update(dt, cursor);
    if (!m_visible || !m_enable) {
        if (m_focus) SetFocus(0);
        return r;
    }
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    if (!input) return r;
    if (cursor && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_PRESSED) && !m_over && m_focus)
        SetFocus(0);
    if (!m_focus) return r;
    // Keeps m_blink within [0, 1); RenderContent shows the caret below 0.5. From 0.9, a dt of 0.2
    // wraps to 0.1.
    if (dt > 0.0f) m_blink = std::fmod(m_blink + dt, 1.0f);
    if (input->IsVKey(kVKBack, kvrcore::INPUT_PRESSED) && !m_text.empty()) m_text.pop_back();
    if (!input->GetText().empty()) InsertText(input->GetText());
    return r;
}

long CGUIEditBox::RenderContent(float alpha) {
    CGUIBaseObject::RenderContent(alpha);
    if (!m_focus || m_blink >= 0.5f || m_font.Empty()) return 0;
    // Caret after the text (left-aligned text starts at the left edge).
    float x = -m_w / 2 + GetTextWidth(m_text) + 1.0f;
    float h = m_font.GetMaxHChar();
    return DrawRect(x, -h / 2, x + 2.0f, h / 2, m_textColor, alpha);
}

} // namespace kvrgame
