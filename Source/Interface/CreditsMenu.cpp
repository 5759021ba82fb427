/*
 * Shows the credits as pages of text and logos that the player turns with two buttons.
 * LoadProperty reads the fonts and pages from the form's XML and then computes a rectangle for
 * each text line; ReInit repeats only that layout. Update handles the buttons and Esc, and Render
 * draws the current page's texts through the form's 3D placement. Logos are child controls of the
 * form, so they are not drawn here but shown and hidden by SwitchPage whenever the page changes.
 */
#include "Interface/CreditsMenu.h"

#include <cmath>

#include <tinyxml.h>

#include "Game.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/TextManager.h"
#include "Xml/XmlUtil.h"

namespace {

using Mat4f = kvrmath::Mat4<float>;

constexpr float kLeftShift = 100.0f;     // side columns move apart by this many (scaled) units
constexpr float kDisinersRaise = 168.0f; // the designers' block moves up by this much
constexpr float kTitleTighten = 7.0f;    // a title advances this many (scaled) units less than its height
// The centre column starts this far above the middle of its rectangle; unlike the side shift it is
// not scaled by GetKH.
constexpr float kCentreRaise = 70.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr unsigned kFormatCentre = 2, kFormatLeft = 4, kEffectShadowAndEffect = 5;

struct SLineTag {
    const char* tag;
    int kind;
};
// Maps the element names in a page to line kinds. An element missing from this table is skipped by
// ReadLine.
const SLineTag kLineTags[] = {
    {"Title", CCreditsMenu::LINE_TITLE},        {"Text", CCreditsMenu::LINE_TEXT},
    {"TextLeft", CCreditsMenu::LINE_TEXT_LEFT}, {"TextRight", CCreditsMenu::LINE_TEXT_RIGHT},
    {"Logo", CCreditsMenu::LINE_LOGO},          {"TextLogo", CCreditsMenu::LINE_TEXT_LOGO},
    {"EmptyLine", CCreditsMenu::LINE_EMPTY},    {"Disiners", CCreditsMenu::LINE_DISINERS},
};

// Both kinds are shown by a child control, and one such line on a page switches off the text
// layout of that page.
bool IsLogo(int kind) {
    return kind == CCreditsMenu::LINE_LOGO || kind == CCreditsMenu::LINE_TEXT_LOGO;
}

// These kinds share the text font and line height and differ only in their column.
bool IsTextLine(int kind) {
    return kind == CCreditsMenu::LINE_TEXT || kind == CCreditsMenu::LINE_TEXT_LEFT ||
           kind == CCreditsMenu::LINE_TEXT_RIGHT;
}

// A child's rectangle in the form's design units; empty without the child.
SScreenRect ChildRect(const kvrgame::CGUIBaseObject* child) {
    if (!child) return {};
    kvrcore::SFRect r;
    child->GetTextRect(r);
    SScreenRect out(r.left, r.top, r.right, r.bottom);
    out.scaleX = r.scaleX;
    out.scaleY = r.scaleY;
    return out;
}

// The rounded rectangle of a line; empty when the numbers are not finite (broken font scales).
SScreenRect Rounded(float left, float top, float right, float bottom) {
    // A rectangle with NaN or infinity would spoil the drawing; Render passes over a line without
    // width.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return {};
    return SScreenRect(RoundToNearest(left), RoundToNearest(top), RoundToNearest(right),
                       RoundToNearest(bottom));
}

// A gap from the form file; a value beyond a float keeps the default.
float ReadGap(const TiXmlElement* element, const char* name, float def) {
    const float v = kvrxml::AttrFloat(element, name, def);
    return std::isfinite(v) ? v : def;
}

} // namespace

CCreditsMenu::CCreditsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    // Without a core or a script the menu still works, but the script cannot call the command.
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"CreditsBCOk", CreditsBCOk);
}

CCreditsMenu::~CCreditsMenu() {
    CCreditsMenu::Release(0);
}

long CCreditsMenu::Release(int flags) {
    m_titleFont.Release();
    m_textFont.Release();
    m_pages.clear();
    // The buttons belong to the form and are not owned here, so the pointers, like those in the
    // page lines, are dropped before the base class releases the form.
    m_plus = m_minus = nullptr;
    return CDialogMenu::Release(flags);
}

long CCreditsMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    // The base class loads first because the lines and buttons below are looked up with GetChild.
    const long result = CDialogMenu::LoadProperty(element, flags);
    m_pages.clear();
    m_titleFont.Release();
    m_textFont.Release();
    if (TiXmlElement* pages = element ? kvrxml::FirstChildElementUpper(element, "Pages") : nullptr)
        ReadPages(pages);
    // Must follow ReadPages: the layout needs the lines, the gaps and the character heights of
    // both fonts.
    LayoutPage();
    m_page = 0;
    m_motion.state = MENU_STATE_IDLE;
    m_plus = GetChild(L"BPlus");
    m_minus = GetChild(L"BMinus");
    return result;
}

void CCreditsMenu::ReadPages(TiXmlElement* pages) {
    m_textGap = ReadGap(pages, "dy_text", kDefaultTextGap);
    m_emptyLineGap = ReadGap(pages, "dy_empty_line", kDefaultEmptyLineGap);
    if (TiXmlElement* font = kvrxml::FirstChildElementUpper(pages, "FontTitle"))
        MakeFont(font, m_titleInfo, m_titleFont);
    if (TiXmlElement* font = kvrxml::FirstChildElementUpper(pages, "FontText"))
        MakeFont(font, m_textInfo, m_textFont);
    for (TiXmlElement* p = kvrxml::FirstChildElementUpper(pages, "Page"); p;
         p = kvrxml::IterateChildrenElementUpper(pages, "Page", p)) {
        Page page;
        for (TiXmlElement* e = p->FirstChildElement(); e; e = e->NextSiblingElement()) {
            SLine line;
            if (ReadLine(e, line)) page.push_back(std::move(line));
        }
        // A page without a usable line is dropped, so paging never stops on a blank one.
        if (!page.empty()) m_pages.push_back(std::move(page));
    }
}

bool CCreditsMenu::ReadLine(TiXmlElement* element, SLine& line) {
    line.kind = -1;
    for (const SLineTag& t : kLineTags)
        if (kvrxml::TagIs(element, t.tag)) line.kind = t.kind;
    if (line.kind < 0) return false;
    // A plain logo needs only the name of its child, an empty line needs nothing, and a text logo
    // needs both a text key and a child name. A line that lacks a required attribute is left out
    // of the page.
    const bool needsText = line.kind != LINE_LOGO && line.kind != LINE_EMPTY;
    std::wstring key, name;
    if (needsText && !kvrxml::AttrW(element, "NameText", key)) return false;
    if (IsLogo(line.kind)) {
        if (!kvrxml::AttrW(element, "Name", name)) return false;
        // The child may be missing; the line then stays in the page with a null pointer, which
        // SwitchPage checks for.
        line.child = GetChild(name);
    }
    if (needsText) {
        // Without a text manager the line is kept with empty text, and Render skips it.
        kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
        if (texts)
            line.text =
                GetDefaultKeyText().empty() ? texts->GetText(key) : texts->GetText(GetDefaultKeyText(), key);
    }
    if (line.child) {
        if (line.kind == LINE_TEXT_LOGO) line.child->SetText(line.text);
        // Each logo starts hidden, otherwise the logos of all pages would be visible together.
        line.child->SetVisible(0);
    }
    return true;
}

void CCreditsMenu::MakeFont(TiXmlElement* element, kvrgame::SInitInfoFont& info, kvrcore::CFont& font) {
    kvrgame::ReadInitInfoFont(element, info);
    font.Release();
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // On failure the font is left empty, and Render leaves out the lines that use it.
    if (kvrgame::CreateFontFromInfo(render, info, font) < 0) {
        font.Release();
        return;
    }
    font.SetRasterScale(static_cast<float>(info.ScaleRaster));
}

long CCreditsMenu::ReInit() {
    const long result = kvrgame::CGUIForm::ReInit();
    // The rectangles depend on GetKH and on the children's rectangles, so they are worked out
    // again once the form has been set up anew. Pages and fonts are kept.
    LayoutPage();
    return result;
}

void CCreditsMenu::LayoutPage() {
    kvrgame::CGUIBaseObject* centreChild = GetChild(L"TextRect");
    // The centre rectangle is required; without it no line is placed. The other three may be
    // absent and then count as empty.
    if (!centreChild) return;
    const float k = kvrgame::GetKH();
    const SScreenRect centre = ChildRect(centreChild);
    SScreenRect left = ChildRect(GetChild(L"TextRectLeft"));
    SScreenRect right = ChildRect(GetChild(L"TextRectRight"));
    SScreenRect designers = ChildRect(GetChild(L"Disiners"));
    // The shifts start from the children's own rectangles, not from an earlier result, so repeated
    // layouts do not push the columns further out. With a scale of 1, a left column from 200 to
    // 400 becomes 100 to 300.
    left = SScreenRect(left.left - kLeftShift * k, left.top, left.right - kLeftShift * k, left.bottom);
    right = SScreenRect(right.left + kLeftShift * k, right.top, right.right + kLeftShift * k, right.bottom);
    SScreenRect designersRect(designers.left, designers.top - kDisinersRaise, designers.right,
                              designers.bottom - kDisinersRaise);
    // The constructor takes only the four edges, so the scales have to be copied by hand.
    designersRect.scaleX = designers.scaleX;
    designersRect.scaleY = designers.scaleY;
    for (Page& page : m_pages) LayoutOne(page, centre, left, right, designersRect);
}

// Works in two passes: the first adds up the height of each column, the second places the lines
// downwards from a start that centres the column on its rectangle. The three columns run
// independently of each other.
void CCreditsMenu::LayoutOne(Page& page, const SScreenRect& centre, const SScreenRect& left,
                             const SScreenRect& right, const SScreenRect& designers) {
    const float k = kvrgame::GetKH();
    const float titleHeight = m_titleFont.GetMaxHChar();
    const float textHeight = m_textFont.GetMaxHChar();
    const float titleAdvance = titleHeight - kTitleTighten * k;
    const float textAdvance = textHeight + k * m_textGap;
    const float emptyAdvance = k * m_emptyLineGap;
    float sums[3] = {0, 0, 0}; // centre, left, right
    bool hasLogo = false;
    for (const SLine& line : page) {
        if (IsLogo(line.kind)) {
            hasLogo = true;
            break;
        }
        if (line.kind == LINE_TITLE)
            sums[0] += titleAdvance;
        else if (IsTextLine(line.kind))
            sums[line.kind == LINE_TEXT ? 0 : line.kind == LINE_TEXT_LEFT ? 1 : 2] += textAdvance;
        else
            sums[0] += emptyAdvance;
    }
    // A page with a logo shows its logos as form children; its texts are not laid out.
    if (hasLogo) return;
    // For example, a centre rectangle from 100 to 500 with two text lines of 30 each gives 300 -
    // 30 - 70 = 200, so the lines start at 200 and 230. A side column with the same numbers starts
    // at 270, as it has no raise.
    float y[3] = {(centre.top + centre.bottom) / 2 - sums[0] / 2 - kCentreRaise,
                  left.top + left.height / 2 - sums[1] / 2, right.top + right.height / 2 - sums[2] / 2};
    const SScreenRect* columns[3] = {&centre, &left, &right};
    for (SLine& line : page) {
        if (line.kind == LINE_TITLE) {
            line.rect = Rounded(centre.left, y[0], centre.right, y[0] + titleHeight);
            y[0] += titleAdvance;
            y[0] += emptyAdvance; // not in the sum: titles sit a little higher than their block
        } else if (line.kind == LINE_DISINERS) {
            // The designers' block has a fixed place of its own and does not move any column on.
            line.rect = Rounded(designers.left, designers.top, designers.right, designers.bottom);
            line.rect.scaleX = designers.scaleX;
            line.rect.scaleY = designers.scaleY;
        } else if (IsTextLine(line.kind)) {
            const int c = line.kind == LINE_TEXT ? 0 : line.kind == LINE_TEXT_LEFT ? 1 : 2;
            line.rect = Rounded(columns[c]->left, y[c], columns[c]->right, y[c] + textHeight);
            y[c] += textAdvance;
        } else if (line.kind == LINE_EMPTY) {
            y[0] += emptyAdvance;
        }
    }
}

// Hiding comes before showing because both numbers can be the same page: with a single page,
// NextPage goes from 0 to 0 and its logos must end up visible. Page numbers out of range are
// ignored.
void CCreditsMenu::SwitchPage(int oldPage, int newPage) {
    auto show = [this](int page, int visible) {
        if (page < 0 || page >= GetPageCount()) return;
        for (SLine& line : m_pages[static_cast<size_t>(page)])
            if (line.child) line.child->SetVisible(visible);
    };
    show(oldPage, 0);
    show(newPage, 1);
}

void CCreditsMenu::NextPage() {
    if (m_pages.empty()) return;
    const int old = m_page;
    m_page = (m_page + 1) % GetPageCount();
    SwitchPage(old, m_page);
}

void CCreditsMenu::PrevPage() {
    if (m_pages.empty()) return;
    const int old = m_page;
    // The page count is added before the remainder because -1 % 3 is -1 in C++; with three pages,
    // page 0 goes to (0 - 1 + 3) % 3 = 2.
    m_page = (m_page - 1 + GetPageCount()) % GetPageCount();
    SwitchPage(old, m_page);
}

int CCreditsMenu::Show() {
    m_motion.Open(*this, nullptr);
    // Each opening starts at the first page, so the logos of the page left open last time are
    // hidden here.
    SwitchPage(m_page, 0);
    m_page = 0;
    return 1;
}

long CCreditsMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // While the menu is moving the form gets no update, so buttons and Esc have no effect until it
    // stands still.
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    const long result = kvrgame::CGUIForm::Update(dt, cursor);
    // The events are read after the form's update, which is given the cursor. If both buttons
    // report a press, the two steps cancel out.
    if (m_plus && (m_plus->GetEvent() & kvrgame::GUI_EVENT_PRESS)) NextPage();
    if (m_minus && (m_minus->GetEvent() & kvrgame::GUI_EVENT_PRESS)) PrevPage();
    if (IsEscPressed()) OnCancel();
    return result;
}

void CCreditsMenu::OnCancel() {
    CreditsBCOk();
}

// The matrices apply from left to right, with the translation in elements 12 to 14. A point (x, y)
// first becomes (x - ref.x, 0, ref.y - y), and the last matrix turns a plane point (X, Y, Z) into
// (X + 512, 384 - Z). With a reference point of (512, 384) and no placement, (100, 50) comes out
// as (100, 50) again.
Mat4f CCreditsMenu::TextMatrix() const {
    // Design units of the form (x right, y down) -> its plane, then the form's placement, then the screen's
    // design units.
    Mat4f toPlane = Mat4f::Zero();
    toPlane.m[0] = 1.0f;
    toPlane.m[6] = -1.0f;
    toPlane.m[9] = 1.0f;
    // Children stand relative to the form's reference point.
    toPlane.m[12] = -m_ref.x;
    toPlane.m[14] = m_ref.y;
    toPlane.m[15] = 1.0f;
    Mat4f toDesign = Mat4f::Zero();
    toDesign.m[0] = 1.0f;
    toDesign.m[9] = -1.0f;
    toDesign.m[12] = 512.0f;
    toDesign.m[13] = 384.0f;
    toDesign.m[15] = 1.0f;
    return toPlane * GetTempMatrix3D() * toDesign;
}

long CCreditsMenu::Render() {
    // The form is drawn first so that the texts lie on top of it.
    kvrgame::CGUIForm::Render();
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // This also covers a menu without pages, where m_page is 0 and so is the page count.
    if (!render || m_page < 0 || m_page >= GetPageCount()) return 0;
    render->SetTransform2DWorld2D(TextMatrix(), 0);
    for (const SLine& line : m_pages[static_cast<size_t>(m_page)]) {
        if (line.rect.width <= 0.0f || line.text.empty()) continue;
        kvrcore::SFRect r;
        r.left = line.rect.left;
        r.top = line.rect.top;
        r.right = line.rect.right;
        r.bottom = line.rect.bottom;
        r.scaleX = line.rect.scaleX;
        r.scaleY = line.rect.scaleY;
        // The designers' block uses the title font although it has its own rectangle. Logo kinds
        // match neither drawing branch below, as their child controls show them.
        const bool title = line.kind == LINE_TITLE || line.kind == LINE_DISINERS;
        const kvrcore::CFont& font = title ? m_titleFont : m_textFont;
        if (font.Empty()) continue;
        if (title || line.kind == LINE_TEXT)
            render->DrawTextW(font, r, line.text.c_str(), 0, kWhite, kFormatCentre, kWhite,
                              kEffectShadowAndEffect);
        else if (line.kind == LINE_TEXT_LEFT || line.kind == LINE_TEXT_RIGHT)
            render->DrawTextW(font, r, line.text.c_str(), 0, kWhite, kFormatLeft);
    }
    // The matrix stays set in the render system, so it is put back to identity or later 2D drawing
    // would be moved along with this form.
    render->SetTransform2DWorld2D(Mat4f::Identity(), 0);
    return 0;
}

// Null when there is no menu or the stored one is of another class.
CCreditsMenu* GetCreditsMenu() {
    return dynamic_cast<CCreditsMenu*>(g_creditsMenu.get());
}

// A free function because it is registered as a script command; it finds the menu through the
// context, and Esc ends up here too. The player goes back to the Esc menu only when the credits
// were opened from there, and any other return screen leads to the main menu.
void CreditsBCOk() {
    CloseMenu(GetCreditsMenu());
    g_pendingScreen = g_returnScreen == SCREEN_ESC_MENU ? SCREEN_ESC_MENU : SCREEN_MAIN_MENU;
}
