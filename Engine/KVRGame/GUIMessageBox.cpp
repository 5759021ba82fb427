/*
 * Runs a dialog box that sizes itself around its text, title, check box and up to three buttons.
 * Load creates the fixed children or adopts those of the file, and leaves the box empty and
 * hidden. The setters change one part each and call Layout, which computes the box size and child
 * positions that drawing and GetRenderRect read later. VisibleBox opens the box; after that
 * UpdateBox has to be called each frame, and its result bits tell how the box was closed.
 */
#include "KVRGame/GUIMessageBox.h"

#include <algorithm>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUILabel.h"
#include "KVRGame/StaticObject3D.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
// Both tables, m_buttons and the captions in SetButtonProperty share one index order: OK, cancel,
// close. Change them together.
const char* const kButtonNames[3] = {"BOk", "BCancel", "BClose"};
const unsigned kButtonBits[3] = {MB_RESULT_OK, MB_RESULT_CANCEL, MB_RESULT_CLOSE};

// A child made in code with the box's context.
template <class T> T* MakeChild(CGUIMessageBox* box, CGameCore* core, TiXmlElement& element) {
    // The box takes ownership through AddChild, and the returned pointer is a plain view of the
    // child. When loading fails the child is destroyed here and the caller gets null.
    auto child = std::make_unique<T>(core, box);
    if (child->Load(&element, 0) < 0) return nullptr;
    return static_cast<T*>(box->AddChild(std::move(child)));
}
} // namespace

CGUIMessageBox::CGUIMessageBox(CGameCore* core, CGUIBaseObject* parent) : CGUIForm(core, parent) {
    m_kind = L"MessageBox";
}
CGUIMessageBox::~CGUIMessageBox() = default;

long CGUIMessageBox::Load(TiXmlElement* element, unsigned long flags) {
    // These pointers do not own their children. They are dropped first because CGUIForm::Load
    // starts by releasing the old contents and may return early with an error.
    m_titleLabel = nullptr;
    m_check = nullptr;
    for (auto& b : m_buttons) b = nullptr;
    long r = CGUIForm::Load(element, flags);
    if (r < 0) return r;
    // CGUIForm::Load has just set the kind to "Form", so it is set back.
    m_kind = L"MessageBox";
    m_textWidth = kvrxml::AttrFloat(element, "TextWidth", 400.0f);
    m_titleWidth = kvrxml::AttrFloat(element, "TitleWidth", 300.0f);
    m_pad = kvrxml::AttrFloat(element, "Pad", 16.0f);
    m_buttonW = kvrxml::AttrFloat(element, "ButtonW", 120.0f);
    m_buttonH = kvrxml::AttrFloat(element, "ButtonH", 36.0f);
    m_backColor = kvrxml::AttrDword(element, "BackColor", m_backColor);
    // The framed back picture; without it (or when it does not load) the plain panel of BackColor.
    m_backTexture.Release();
    const std::wstring backTexture = kvrxml::AttrW(element, "BackTexture");
    if (!backTexture.empty() && m_backTexture.LoadFromFile(backTexture, true) < 0) {
        KVR_LOG_ERROR(L"Message box: back texture %s", backTexture.c_str());
        m_backTexture.Release();
    }
    m_backBorder = kvrxml::AttrFloat(element, "BackBorder", 0.0f);
    if (!(m_backBorder >= 0.0f) || m_backBorder > 256.0f) m_backBorder = 0.0f;
    // The negated test also catches NaN. Bad sizes become 0, and then the two text widths, which
    // cannot be 0, get their defaults: a TextWidth of -5 ends as 400, a Pad of -5 as 0.
    for (float* v : {&m_textWidth, &m_titleWidth, &m_pad, &m_buttonW, &m_buttonH})
        if (!(*v >= 0.0f) || *v > 4096.0f) *v = 0.0f;
    if (m_textWidth <= 0.0f) m_textWidth = 400.0f;
    if (m_titleWidth <= 0.0f) m_titleWidth = 300.0f;

    // The box's own font for its text.
    SInitInfoFont font = m_context.Font;
    kvrxml::AttrW(element, "Font", font.Name);
    font.Height = kvrxml::AttrInt(element, "FontSize", font.Height);
    CreateFont(font);
    m_textColor = kvrxml::AttrDword(element, "Color", m_context.Color);
    m_textFormat = 2 | 16;

    // Fixed parts, unless the file brings its own children of these names.
    if (!(m_titleLabel = dynamic_cast<CGUILabel*>(GetChild(L"Title")))) {
        TiXmlElement e("Label");
        e.SetAttribute("Name", "Title");
        m_titleLabel = MakeChild<CGUILabel>(this, m_core, e);
    }
    std::wstring buttonModel = kvrxml::AttrW(element, "ModelButton");
    for (int i = 0; i < 3; ++i) {
        std::wstring name = kvrcore::Utf8ToWide(kButtonNames[i]);
        m_buttons[i] = dynamic_cast<CGUIButton*>(GetChild(name));
        if (m_buttons[i]) continue;
        TiXmlElement e("Button");
        e.SetAttribute("Name", kButtonNames[i]);
        if (!buttonModel.empty()) e.SetAttribute("Model", kvrcore::WideToUtf8(buttonModel).c_str());
        m_buttons[i] = MakeChild<CGUIButton>(this, m_core, e);
        if (!m_buttons[i]) {
            KVR_LOG_ERROR(L"Message box: button %s", name.c_str());
            return E_FAIL;
        }
    }
    if (!(m_check = dynamic_cast<CGUICheckBox*>(GetChild(L"Check")))) {
        TiXmlElement e("CheckBox");
        e.SetAttribute("Name", "Check");
        m_check = MakeChild<CGUICheckBox>(this, m_core, e);
    }
    if (!m_titleLabel || !m_check) return E_FAIL;
    // Clear needs the children in place, since it empties and hides them and lays the box out. The
    // box then stays hidden until VisibleBox, whatever Visible attribute CGUIForm::Load has read.
    Clear();
    m_visible = 0;
    return 0;
}

// Resets the contents but neither the visibility of the box nor a pending close. Buttons and check
// box stay hidden until SetButtonProperty and SetCheckProperty show them.
void CGUIMessageBox::Clear() {
    m_fullText.clear();
    m_textLines.clear();
    m_titleLines.clear();
    if (m_titleLabel) m_titleLabel->SetText(L"");
    for (auto* b : m_buttons)
        if (b) {
            b->SetText(L"");
            b->SetVisible(0);
        }
    if (m_check) {
        m_check->SetVisible(0);
        m_check->SetCheck(0);
    }
    Layout();
}

// Fills each line greedily with whole words, and runs of spaces and tabs shrink to one space. If
// seven characters fit, "one two three" gives "one two" and "three". Line breaks in the text count
// even with wrap off: "a\n\nb" gives "a", an empty line and "b", while a break at the very end
// adds no extra line.
std::vector<std::wstring> CGUIMessageBox::Wrap(const std::wstring& text, float width, bool wrap) const {
    std::vector<std::wstring> lines;
    std::wstring line, word;
    auto flushWord = [&]() {
        if (word.empty()) return;
        std::wstring candidate = line.empty() ? word : line + L" " + word;
        // The test for an empty line lets a word wider than the limit stand alone on its line,
        // uncut, instead of pushing an empty line before it.
        if (wrap && !line.empty() && !m_font.Empty() && m_font.GetTextWidth(candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (wchar_t c : text) {
        if (c == L'\n') {
            flushWord();
            lines.push_back(line);
            line.clear();
        } else if (c == L' ' || c == L'\t') {
            flushWord();
        } else if (c != L'\r') {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void CGUIMessageBox::SetText(const std::wstring& text, int wrap, const std::wstring&, float width, int) {
    m_fullText = text;
    // A positive width replaces the box's TextWidth for this call. The lines are stored as wrapped
    // here; Layout measures them but does not wrap again.
    m_textLines = Wrap(text, width > 0.0f ? width : m_textWidth, wrap != 0);
    Layout();
}

void CGUIMessageBox::SetTitle(const std::wstring& title, int wrap, const std::wstring&, float width, int) {
    m_titleLines = Wrap(title, width > 0.0f ? width : m_titleWidth, wrap != 0);
    std::wstring joined;
    // The label takes a single string, so a line break in the title becomes a space. Layout then
    // widens the box to the label's text width.
    for (size_t i = 0; i < m_titleLines.size(); ++i) joined += (i ? L" " : L"") + m_titleLines[i];
    if (m_titleLabel) m_titleLabel->SetText(joined);
    Layout();
}

void CGUIMessageBox::SetButtonProperty(const std::wstring& ok, const std::wstring& cancel,
                                       const std::wstring& close) {
    const std::wstring* captions[3] = {&ok, &cancel, &close};
    for (int i = 0; i < 3; ++i) {
        if (!m_buttons[i]) continue;
        m_buttons[i]->SetText(*captions[i]);
        // An empty caption hides its button, and Layout closes the gap.
        m_buttons[i]->SetVisible(captions[i]->empty() ? 0 : 1);
    }
    Layout();
}

void CGUIMessageBox::SetCheckProperty(int show, const std::wstring& text) {
    if (!m_check) return;
    m_check->SetVisible(show ? 1 : 0);
    m_check->SetText(text);
    Layout();
}

int CGUIMessageBox::GetCheck() const {
    return m_check ? m_check->GetCheck() : 0;
}

// Has to run after each change of text, font, anchor or child visibility, because the sizes,
// offsets and m_textTop it stores are not computed anywhere else. It works from top to bottom:
// title, text, check box, buttons.
void CGUIMessageBox::Layout() {
    float line = m_font.Empty() ? 20.0f : m_font.GetMaxHChar();
    float width = 0.0f;
    for (const auto& l : m_textLines) width = std::max(width, m_font.Empty() ? 0.0f : m_font.GetTextWidth(l));
    float titleW = m_titleLabel ? m_titleLabel->GetTextWidth() : 0.0f;
    int buttons = 0;
    for (auto* b : m_buttons)
        if (b && b->GetVisible()) ++buttons;
    bool check = m_check && m_check->GetVisible();
    // With a pad of 16 and buttons 120 wide, two buttons need 2 * 136 - 16 = 256, so a text 200
    // wide gives a box of 256 + 32 = 288. Without buttons the term is negative and the minimum of
    // 100 takes over.
    width = std::max({width, titleW, buttons * (m_buttonW + m_pad) - m_pad, 100.0f});
    float titleH = (m_titleLabel && !m_titleLabel->GetText().empty()) ? line + m_pad / 2 : 0.0f;
    float textH = m_textLines.size() * line;
    float height = m_pad + titleH + textH + (check ? m_checkH + m_pad / 2 : 0.0f) +
                   (buttons ? m_buttonH + m_pad : 0.0f) + m_pad;
    m_boxW = width + 2 * m_pad;
    m_boxH = height;
    m_w = m_boxW;
    m_h = m_boxH;
    // Distance from the placing point to the centre of the box. For a width of 288, anchor 0 gives
    // 144, so the box spans 0 to 288 to the right of the point; anchor 2 mirrors this, and other
    // values centre it.
    m_offX = m_anchorH == 0 ? m_boxW / 2 : (m_anchorH == 2 ? -m_boxW / 2 : 0.0f);
    m_offY = m_anchorV == 0 ? m_boxH / 2 : (m_anchorV == 8 ? -m_boxH / 2 : 0.0f);

    // Children in layout units relative to the placing point (x right, y down); positions on the plane.
    float top = m_offY - m_boxH / 2 + m_pad;
    auto place = [](CGUIBaseObject* c, float cx, float cy, float w, float h) {
        c->SetSize(w, h);
        // Layout counts y downwards while z on the plane points up, hence the sign change.
        c->SetPosition3D({cx, 0.0f, -cy});
    };
    if (m_titleLabel) {
        place(m_titleLabel, m_offX, top + titleH / 2, width, titleH);
        top += titleH;
    }
    // The text lines are not children, so their start is kept for RenderContent to draw them at.
    m_textTop = top;
    top += textH;
    if (check) {
        place(m_check, m_offX, top + m_pad / 2 + m_checkH / 2, width, m_checkH);
        top += m_checkH + m_pad / 2;
    }
    if (buttons) {
        float total = buttons * (m_buttonW + m_pad) - m_pad;
        // Centres the row of visible buttons. Two of them, 120 wide with a pad of 16, stand at -68
        // and +68 from the centre of the box.
        float x = m_offX - total / 2 + m_buttonW / 2;
        for (auto* b : m_buttons) {
            if (!b || !b->GetVisible()) continue;
            place(b, x, top + m_pad + m_buttonH / 2, m_buttonW, m_buttonH);
            x += m_buttonW + m_pad;
        }
    }
}

void CGUIMessageBox::VisibleBox(int h, int v) {
    // Values other than the two edge anchors fall back to the centred ones, 1 and 4. Layout must
    // follow, as the offsets depend on the anchors.
    m_anchorH = (h == 0 || h == 2) ? h : 1;
    m_anchorV = (v == 0 || v == 8) ? v : 4;
    Layout();
    ClearState();
    // Forgets a close not yet reported, so that it is not taken for the closing of the box now
    // being shown.
    m_pendingClose = 0;
    m_visible = 1;
}

void CGUIMessageBox::CloseBox() {
    // Only a visible box leaves a result, so closing it twice reports it once. The next UpdateBox
    // delivers the bit.
    if (m_visible) m_pendingClose |= MB_RESULT_CLOSED;
    m_visible = 0;
}

unsigned CGUIMessageBox::UpdateBox(float dt, CMouseCursor* cursor) {
    // Taken before the visibility test, because CloseBox has already hidden the box by the time
    // its result is collected.
    unsigned result = m_pendingClose;
    m_pendingClose = 0;
    if (!m_visible) return result;
    CGUIForm::Update(dt, cursor);
    // Button events are valid only after the update above. The first clicked button in table order
    // hides the box: cancel answers CLOSED, BY_BUTTON and CANCEL together, whereas CloseBox leads
    // to CLOSED alone.
    for (int i = 0; i < 3; ++i) {
        if (m_buttons[i] && m_buttons[i]->GetVisible() && (m_buttons[i]->GetEvent() & GUI_EVENT_CLICK)) {
            m_visible = 0;
            return result | MB_RESULT_CLOSED | MB_RESULT_BY_BUTTON | kButtonBits[i];
        }
    }
    return result;
}

void CGUIMessageBox::GetRenderRect(kvrcore::SFRect& rect) const {
    Vec3f p = m_position;
    // Moves the origin from the centre of the layout to its top left corner and turns z into a
    // downward y. An unscaled, centred box of 288 by 104 at position zero gives left 368, right
    // 656, top 332 and bottom 436.
    float cx = p.x + 512.0f + m_offX * m_scale.x, cy = 384.0f - p.z + m_offY * m_scale.z;
    float w = m_boxW * m_scale.x, h = m_boxH * m_scale.z;
    rect.left = cx - w / 2;
    rect.right = cx + w / 2;
    rect.top = cy - h / 2;
    rect.bottom = cy + h / 2;
    rect.scaleX = m_scale.x;
    rect.scaleY = m_scale.z;
}

long CGUIMessageBox::RenderContent(float alpha) {
    // A loaded model takes precedence over the back picture, and the picture over the plain panel.
    if (!m_models[0] && !m_backTexture.Empty())
        DrawFramedBack(m_offX - m_boxW / 2, m_offY - m_boxH / 2, m_offX + m_boxW / 2, m_offY + m_boxH / 2,
                       alpha);
    else if (!m_models[0])
        DrawRect(m_offX - m_boxW / 2, m_offY - m_boxH / 2, m_offX + m_boxW / 2, m_offY + m_boxH / 2,
                 m_backColor, alpha);
    else
        CGUIBaseObject::RenderContent(alpha);
    // Must be the same line height as in Layout, which reserved the room for the text with it.
    float line = m_font.Empty() ? 20.0f : m_font.GetMaxHChar();
    for (size_t i = 0; i < m_textLines.size(); ++i) {
        kvrcore::SFRect r;
        r.left = m_offX - m_boxW / 2 + m_pad;
        r.right = m_offX + m_boxW / 2 - m_pad;
        r.top = m_textTop + i * line;
        r.bottom = r.top + line;
        DrawText(m_textLines[i], r, m_textColor, m_textFormat, alpha);
    }
    return 0;
}

// The back picture in nine pieces: its corners as they are, its edges stretched along the box, its middle
// over the rest; the border shrinks to half the box on a box smaller than two borders.
void CGUIMessageBox::DrawFramedBack(float left, float top, float right, float bottom, float alpha) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    const int tw = m_backTexture.GetWidth(), th = m_backTexture.GetHeight();
    if (!render || !(alpha > 0.0f) || tw <= 0 || th <= 0) return;
    // Half the picture is a limit too, so that the texture coordinates do not cross: a picture 64
    // wide with a border of 40 uses 32, which gives 0, 0.5, 0.5 and 1 across.
    const float b = std::min({m_backBorder, (right - left) / 2, (bottom - top) / 2, tw / 2.0f, th / 2.0f});
    const float xs[4] = {left, left + b, right - b, right}, ys[4] = {top, top + b, bottom - b, bottom};
    const float us[4] = {0.0f, b / tw, 1.0f - b / tw, 1.0f}, vs[4] = {0.0f, b / th, 1.0f - b / th, 1.0f};
    const uint32_t c = ScaleAlpha(0xFFFFFFFFu, alpha);
    render->SetTransform(kvrcore::TS_WORLD, m_temp);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Leaves out pieces without area. With a border of 0 just the middle piece remains,
            // and it stretches the whole picture over the box.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            STexturedVertex q[4] = {{xs[i], 0, -ys[j], c, us[i], vs[j]},
                                    {xs[i + 1], 0, -ys[j], c, us[i + 1], vs[j]},
                                    {xs[i + 1], 0, -ys[j + 1], c, us[i + 1], vs[j + 1]},
                                    {xs[i], 0, -ys[j + 1], c, us[i], vs[j + 1]}};
            DrawTexturedQuad(render, m_backTexture, q);
        }
}

long CGUIMessageBox::Render() {
    if (!m_visible) return 0;
    return RenderAlways();
}

// Draws the box even while it is hidden; Render adds the visibility test. The contents go first so
// that the children appear on top, and hidden children are still skipped.
long CGUIMessageBox::RenderAlways() {
    float alpha = GetEffectiveAlpha();
    RenderContent(alpha);
    for (auto& c : m_children)
        if (c->GetVisible()) c->Render();
    return 0;
}

long CGUIMessageBox::ReInit() {
    CGUIForm::ReInit();
    // Layout depends on font measures, so it is repeated once the base class has reinitialised.
    Layout();
    return 0;
}

} // namespace kvrgame
