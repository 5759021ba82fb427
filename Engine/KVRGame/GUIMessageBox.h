#pragma once
// A message box: a title, a text (optionally wrapped to a width), up to three buttons (ok, cancel, close;
// an empty caption hides one) and a check box, over a back model, a framed picture stretched to the box (its
// border kept unstretched) or a plain panel. Loaded from a
// "MessageBox" element (docs/formats.md "GUI forms"); shown with VisibleBox, closed by a button or
// CloseBox.
#include <string>
#include <vector>

#include "KVRCore/Texture.h"
#include "KVRGame/GUIForm.h"

namespace kvrgame {

class CGUIButton;
class CGUICheckBox;
class CGUILabel;

enum EMessageBoxResult : unsigned {
    MB_RESULT_OK = 0x01,
    MB_RESULT_CANCEL = 0x02,
    MB_RESULT_CLOSE = 0x04,
    MB_RESULT_BY_BUTTON = 0x20,
    MB_RESULT_CLOSED = 0x80,
};

class CGUIMessageBox : public CGUIForm {
public:
    explicit CGUIMessageBox(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIMessageBox() override;

    // 0 on success, negative on failure.
    long Load(TiXmlElement* element, unsigned long flags) override;
    using CGUIForm::Load;

    const std::wstring& GetDefaultKeyText() const { return m_context.KeyText; }
    const std::wstring& GetDefaultFileModel() const { return m_context.FileModel; }

    // Empties title, text, buttons and check box.
    void Clear();
    // wrap 1: break into lines of at most width layout units (0: the default width).
    void SetText(const std::wstring& text, int wrap, const std::wstring& reserved, float width, int flag);
    void SetText(const std::wstring& text) override { SetText(text, 0, L"", 0.0f, 1); }
    void SetTitle(const std::wstring& title, int wrap, const std::wstring& reserved, float width, int flag);
    void SetButtonProperty(const std::wstring& ok, const std::wstring& cancel, const std::wstring& close);
    void SetCheckProperty(int show, const std::wstring& text);
    int GetCheck() const;
    const std::vector<std::wstring>& GetTextLines() const { return m_textLines; }
    const std::vector<std::wstring>& GetTitleLines() const { return m_titleLines; }

    // Shows the box with the given part at its position: h 0 left edge, 1 centre, 2 right edge; v 0 top
    // edge, 4 middle, 8 bottom edge.
    void VisibleBox(int h, int v);
    // Hides the box; the next UpdateBox answers 0x80.
    void CloseBox();
    // Updates the box; MB_RESULT_* bits: 0x80 closed this frame, with 0x20 and the button's bit when a
    // button closed it.
    unsigned UpdateBox(float dt, CMouseCursor* cursor);
    // The visible box in design units.
    void GetRenderRect(kvrcore::SFRect& rect) const;
    float GetBoxWidth() const { return m_boxW; }
    float GetBoxHeight() const { return m_boxH; }

    long Render() override;
    long RenderAlways() override;
    long ReInit() override;

protected:
    long RenderContent(float alpha) override;

private:
    void Layout();
    void DrawFramedBack(float left, float top, float right, float bottom, float alpha);
    std::vector<std::wstring> Wrap(const std::wstring& text, float width, bool wrap) const;

    CGUILabel* m_titleLabel = nullptr;
    CGUIButton* m_buttons[3] = {nullptr, nullptr, nullptr};
    CGUICheckBox* m_check = nullptr;
    std::vector<std::wstring> m_textLines, m_titleLines;
    std::wstring m_fullText;
    float m_textWidth = 400.0f, m_titleWidth = 300.0f;
    float m_pad = 16.0f, m_buttonW = 120.0f, m_buttonH = 36.0f, m_checkH = 24.0f;
    float m_boxW = 0.0f, m_boxH = 0.0f;
    float m_offX = 0.0f, m_offY = 0.0f; // box centre relative to the placing point (layout units)
    float m_textTop = 0.0f;
    int m_anchorH = 1, m_anchorV = 4;
    uint32_t m_backColor = 0xC0202020;
    kvrcore::CTexture m_backTexture;
    float m_backBorder = 0.0f; // texture pixels kept unstretched at each edge of the back picture
    unsigned m_pendingClose = 0;
};

} // namespace kvrgame
