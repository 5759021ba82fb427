#pragma once
// The credits: pages of centred titles and lines, two side columns, logos and a block of designer names, all
// described in the form file and laid out with the form's fonts when it loads and after a device rebuild.
// "BPlus" and "BMinus" page forward and back; OK and Esc go back where the options were opened from.
#include <string>
#include <vector>

#include "Interface/ScreenRect.h"
#include "KVRCore/Font.h"
#include "Menus/DialogMenu.h"

class CCreditsMenu : public CDialogMenu {
public:
    enum ELineKind {
        LINE_TITLE = 0,
        LINE_TEXT = 1,
        LINE_TEXT_LEFT = 2,
        LINE_TEXT_RIGHT = 3,
        LINE_LOGO = 4,
        LINE_TEXT_LOGO = 5,
        LINE_EMPTY = 6,
        LINE_DISINERS = 7,
    };
    struct SLine {
        int kind = LINE_TEXT;
        kvrgame::CGUIBaseObject* child = nullptr; // logos: the form child shown with the page
        SScreenRect rect;                         // where the text is drawn (empty: not laid out)
        std::wstring text;
    };
    using Page = std::vector<SLine>;

    static constexpr float kDefaultTextGap = -5.0f;
    static constexpr float kDefaultEmptyLineGap = 20.0f;

    explicit CCreditsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CCreditsMenu() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using CDialogMenu::Release;
    long ReInit() override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;

    // Lays every page out in the text rectangles of the form with the current interface scale.
    virtual void LayoutPage();
    // Hides the line children of the old page and shows those of the new one (invalid pages are skipped).
    virtual void SwitchPage(int oldPage, int newPage);
    virtual void NextPage();
    virtual void PrevPage();
    int Show() override;
    using CDialogMenu::Show;

    int GetPage() const { return m_page; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& GetPageLines(int page) const { return m_pages[static_cast<size_t>(page)]; }
    const kvrcore::CFont& GetTitleFont() const { return m_titleFont; }
    const kvrcore::CFont& GetTextFont() const { return m_textFont; }
    const kvrgame::SInitInfoFont& GetTitleFontInfo() const { return m_titleInfo; }
    const kvrgame::SInitInfoFont& GetTextFontInfo() const { return m_textInfo; }
    float GetTextGap() const { return m_textGap; }
    float GetEmptyLineGap() const { return m_emptyLineGap; }

protected:
    void OnCancel() override;

private:
    void ReadPages(TiXmlElement* pages);
    bool ReadLine(TiXmlElement* element, SLine& line);
    void MakeFont(TiXmlElement* element, kvrgame::SInitInfoFont& info, kvrcore::CFont& font);
    // The pages' sums and rectangles (one page; pages with logos are left alone).
    void LayoutOne(Page& page, const SScreenRect& centre, const SScreenRect& left, const SScreenRect& right,
                   const SScreenRect& designers);
    // The form's matrix for text given in the form's own design units.
    kvrmath::Mat4<float> TextMatrix() const;

    kvrcore::CFont m_titleFont;
    kvrcore::CFont m_textFont;
    kvrgame::SInitInfoFont m_titleInfo;
    kvrgame::SInitInfoFont m_textInfo;
    std::vector<Page> m_pages;
    int m_page = 0;
    float m_textGap = kDefaultTextGap;
    float m_emptyLineGap = kDefaultEmptyLineGap;
    kvrgame::CGUIBaseObject* m_plus = nullptr;
    kvrgame::CGUIBaseObject* m_minus = nullptr;
};

CCreditsMenu* GetCreditsMenu();

void CreditsBCOk();
