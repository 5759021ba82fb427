/*
 * Keeps the entries, a selected index and the index of the first visible row, and converts heights
 * to rows through m_lineHeight. Drawing and clicking both count rows from m_top, so a click hits
 * the entry drawn there. The wheel and SetSelectIndex move m_top, while a click changes just the
 * selection, which GetCommandIndex then hands to the form for the command.
 */
#include "KVRGame/GUIList.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "KVRCore/InputSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/TextManager.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
// Lets GetItemText return a reference that stays valid when the index is out of range.
const std::wstring g_empty;
constexpr int kMaxItems = 100000;
} // namespace

CGUIList::CGUIList(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"List";
}
CGUIList::~CGUIList() = default;

long CGUIList::LoadOwn(TiXmlElement* element, unsigned long) {
    m_items.clear();
    m_selected = -1;
    m_top = 0;
    float line = m_font.Empty() ? 20.0f : m_font.GetMaxHChar();
    m_lineHeight = kvrxml::AttrFloat(element, "LineHeight", line);
    // Written as a negated test so that NaN is caught too. The line height is a divisor in
    // VisibleRows and OnClick and must not be zero.
    if (!(m_lineHeight >= 1.0f) || m_lineHeight > 10000.0f) m_lineHeight = 20.0f;
    m_selectColor = kvrxml::AttrDword(element, "ColorSelect", m_selectColor);
    CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(element, "Item", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(element, "Item", e)) {
        std::wstring text;
        if (!kvrxml::AttrW(e, "Text", text)) {
            std::wstring key;
            if (kvrxml::AttrW(e, "NameText", key) && texts) text = texts->GetText(m_context.KeyText, key);
        }
        // An item with neither text nor key still adds an empty entry, which keeps the indexes in
        // step with the file.
        AddItem(text);
    }
    return 0;
}

void CGUIList::SetSelectIndex(int index) {
    m_selected = (index >= 0 && index < GetCountItem()) ? index : -1;
    if (m_selected < 0) return;
    int rows = VisibleRows();
    // Scrolls just far enough to show the entry. With 5 rows and m_top 0, selecting 7 sets m_top
    // to 3, so rows 3 to 7 show.
    if (m_selected < m_top)
        m_top = m_selected;
    else if (rows > 0 && m_selected >= m_top + rows)
        m_top = m_selected - rows + 1;
}

int CGUIList::AddItem(const std::wstring& text) {
    if (GetCountItem() >= kMaxItems) return -1;
    m_items.push_back(text);
    return GetCountItem() - 1;
}

void CGUIList::ClearItems() {
    m_items.clear();
    m_selected = -1;
    m_top = 0;
}

const std::wstring& CGUIList::GetItemText(int index) const {
    if (index < 0 || index >= GetCountItem()) return g_empty;
    return m_items[index];
}

int CGUIList::VisibleRows() const {
    if (m_h <= 0.0f) return GetCountItem();
    // A partly visible row does not count: a height of 50 with lines of 20 gives 2 rows.
    return static_cast<int>(m_h / m_lineHeight);
}

long CGUIList::Update(float dt, CMouseCursor* cursor) {
    long r = CGUIBaseObject::Update(dt, cursor);
    // The wheel scrolls a list under the cursor.
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    if (input && m_over && input->GetWheel() != 0) {
        // The lower bound of 0 keeps the clamp range valid when all entries fit.
        int maxTop = std::max(0, GetCountItem() - VisibleRows());
        m_top = std::clamp(m_top - input->GetWheel(), 0, maxTop);
    }
    return r;
}

void CGUIList::OnClick(const Vec3f& local) {
    // local.z points up from the centre. With a height of 100, lines of 20 and z 25, fromTop is 25
    // and the row 1; with m_top 3 that is entry 4. The floor makes a point just above the list row
    // -1, where a plain cast would give 0.
    float fromTop = m_h / 2 - local.z;
    int row = static_cast<int>(std::floor(fromTop / m_lineHeight));
    int index = m_top + row;
    m_selected = (row >= 0 && row < VisibleRows() && index < GetCountItem()) ? index : -1;
}

long CGUIList::RenderContent(float alpha) {
    // Background models first, then the entries.
    std::wstring keep;
    // Empties m_text while the base class draws, so that it finds no caption to put among the
    // entries.
    keep.swap(m_text);
    CGUIBaseObject::RenderContent(alpha);
    keep.swap(m_text);
    int rows = VisibleRows();
    for (int r = 0; r < rows && m_top + r < GetCountItem(); ++r) {
        int i = m_top + r;
        kvrcore::SFRect rect;
        rect.left = -m_w / 2;
        rect.right = m_w / 2;
        rect.top = -m_h / 2 + r * m_lineHeight;
        rect.bottom = rect.top + m_lineHeight;
        if (i == m_selected) DrawRect(rect.left, rect.top, rect.right, rect.bottom, m_selectColor, alpha);
        DrawText(m_items[i], rect, m_textColor, 4 | 16, alpha);
    }
    return 0;
}

} // namespace kvrgame
