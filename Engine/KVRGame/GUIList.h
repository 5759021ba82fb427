#pragma once
// A list of text entries, one per line from the top of its rectangle. A click selects the entry under the
// cursor (none, -1, below the last); its command gets the list and the selected index.
#include <string>
#include <vector>

#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUIList : public CGUIBaseObject {
public:
    explicit CGUIList(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIList() override;

    int GetCountItem() const { return static_cast<int>(m_items.size()); }
    int GetSelectIndex() const { return m_selected; }
    // -1 or out of range: no selection.
    void SetSelectIndex(int index);
    // Appends an entry; its index.
    int AddItem(const std::wstring& text);
    void ClearItems();
    const std::wstring& GetItemText(int index) const;
    float GetLineHeight() const { return m_lineHeight; }
    int GetTopIndex() const { return m_top; }

    int GetCommandIndex() const override { return m_selected; }
    long Update(float dt, CMouseCursor* cursor) override;

protected:
    long LoadOwn(TiXmlElement* element, unsigned long flags) override;
    void OnClick(const Vec3f& local) override;
    long RenderContent(float alpha) override;

private:
    int VisibleRows() const;
    std::vector<std::wstring> m_items;
    int m_selected = -1;
    int m_top = 0;
    float m_lineHeight = 20.0f;
    uint32_t m_selectColor = 0x60FFFFFF;
};

} // namespace kvrgame
