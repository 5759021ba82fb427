/*
 * Loads dialog templates from XML and plays one at a time as a series of text pages. Both loaders
 * end in LoadRoot, which fills m_dialogs; StartDialog resolves a template's texts and times into
 * m_pages and m_pageTimes, Update steps through them and Render draws the current one. m_active
 * indexes m_dialogs, or is -1 when nothing is open. While a dialog is open, m_page is a valid
 * index into both page lists, and Update and Render rely on that without checking.
 */
#include "KVRGame/DialogManager.h"

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

// One template plus the model and font it draws with. The type is incomplete in the header, so
// code that destroys m_dialogs, such as the destructor, has to stay below this definition.
struct CDialogManager::SDialog {
    struct SPage {
        std::wstring Section, Key, Value;
        float Time = -1; // < 0: the dialog's
    };
    std::wstring Name;
    std::wstring FileModel, Model;
    std::wstring Font;
    int FontHeight = 20;
    kvrcore::SFRect Rect;
    uint32_t Color = 0xFF000000;
    std::wstring Section;
    float Time = 0; // seconds per page; 0: until a click
    int TextSlot = 0;
    std::vector<SPage> Pages;
    std::unique_ptr<CStaticObject3D> ModelObject;
    kvrcore::CFont FontObject;
    // Set at the first attempt to create the font, so a font that fails is not requested and
    // logged again on each frame.
    bool FontTried = false;
};

CDialogManager::CDialogManager(CGameCore* core) : m_core(core) {}

CDialogManager::~CDialogManager() {
    Release();
}

void CDialogManager::Release() {
    // Close first: m_active would otherwise index a template that no longer exists.
    Stop();
    m_dialogs.clear();
}

// An unreadable file returns before LoadRoot, so the templates already held stay in place.
long CDialogManager::Load(const wchar_t* file, unsigned long flags) {
    TiXmlDocument doc;
    if (!file || !kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load file xml %s for dialogs.", file ? file : L"");
        return E_FAIL;
    }
    return LoadRoot(doc.RootElement(), file, flags);
}

long CDialogManager::LoadFromText(const std::string& utf8, const wchar_t* fileName, unsigned long flags) {
    TiXmlDocument doc;
    if (!kvrxml::ParseDocument(doc, utf8)) {
        KVR_LOG_ERROR(L"Load file xml %s for dialogs.", fileName ? fileName : L"");
        return E_FAIL;
    }
    return LoadRoot(doc.RootElement(), fileName, flags);
}

long CDialogManager::LoadRoot(const TiXmlElement* root, const wchar_t* file, unsigned long flags) {
    // The old templates go before the root is checked, so a document with the wrong root leaves
    // the manager empty.
    Release();
    if (!root || !kvrxml::TagIs(root, "Dialogs")) {
        KVR_LOG_ERROR(L"No find teg <Dialogs> in %s", file ? file : L"");
        return E_FAIL;
    }
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Dialog", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Dialog", e)) {
        std::wstring name = kvrxml::AttrW(e, "Name");
        if (name.empty()) {
            KVR_LOG_WARNING(L"Dialog without name in %s", file ? file : L"");
            continue;
        }
        bool known = false;
        // This comparison is case-sensitive, so "Tip" and "tip" may both be kept; Find settles
        // which one a name means.
        for (const auto& d : m_dialogs)
            if (d->Name == name) known = true;
        if (known) {
            KVR_LOG_WARNING(L"Dialog %s defined twice in %s", name.c_str(), file ? file : L"");
            continue;
        }
        // Tested after the name checks, so skipped entries do not count towards the limit; the
        // first one over it ends the loading, keeping those already read.
        if (static_cast<int>(m_dialogs.size()) >= kMaxDialogs) {
            KVR_LOG_WARNING(L"Too many dialogs in %s", file ? file : L"");
            break;
        }
        auto d = std::make_unique<SDialog>();
        d->Name = name;
        d->FileModel = kvrxml::AttrW(e, "FileModel");
        d->Model = kvrxml::AttrW(e, "Model");
        d->Font = kvrxml::AttrW(e, "Font");
        int h = kvrxml::AttrInt(e, "FontHeight", 20);
        // Clamped to 1..512: a height of 0 becomes 1, and 600 becomes 512.
        d->FontHeight = h < 1 ? 1 : (h > 512 ? 512 : h);
        // Replaces NaN and infinity with 0, so the text box has finite edges whatever the file
        // says.
        auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
        d->Rect.left = finite(kvrxml::AttrFloat(e, "TextLeft", 0));
        d->Rect.top = finite(kvrxml::AttrFloat(e, "TextTop", 0));
        d->Rect.right = finite(kvrxml::AttrFloat(e, "TextRight", 1024));
        d->Rect.bottom = finite(kvrxml::AttrFloat(e, "TextBottom", 768));
        d->Color = kvrxml::AttrDword(e, "Color", 0xFF000000);
        d->Section = kvrxml::AttrW(e, "Section");
        float t = kvrxml::AttrFloat(e, "Time", 0);
        // Negative and non-finite times become 0, which means the page waits for a click.
        d->Time = std::isfinite(t) && t > 0 ? t : 0;
        d->TextSlot = kvrxml::AttrInt(e, "TextSlot", 0);
        for (const TiXmlElement* p = kvrxml::IterateChildrenElementUpper(e, "Page", nullptr); p;
             p = kvrxml::IterateChildrenElementUpper(e, "Page", p)) {
            if (static_cast<int>(d->Pages.size()) >= kMaxPages) {
                KVR_LOG_WARNING(L"Too many pages in dialog %s", name.c_str());
                break;
            }
            SDialog::SPage page;
            // The dialog's section as a default value (a plain string would pick the form that reports presence).
            const std::wstring& section = d->Section;
            page.Section = kvrxml::AttrW(p, "Section", section);
            page.Key = kvrxml::AttrW(p, "Key");
            page.Value = kvrxml::AttrW(p, "Value");
            float pt = kvrxml::AttrFloat(p, "Time", -1);
            // Here 0 and -1 differ: in a dialog with Time 5, a page without Time lasts 5 seconds,
            // while a page with Time 0 waits for a click.
            page.Time = std::isfinite(pt) ? pt : -1;
            d->Pages.push_back(std::move(page));
        }
        if (!d->Model.empty() && m_core) {
            d->ModelObject = std::make_unique<CStaticObject3D>(m_core);
            if (d->ModelObject->LoadModel(d->FileModel.c_str(), d->Model.c_str(), flags | 8, 0) == 0) {
                KVR_LOG_WARNING(L"Load model %s for dialog %s", d->Model.c_str(), name.c_str());
                // A missing model does not reject the dialog; it still opens and shows its text
                // alone.
                d->ModelObject.reset();
            }
        }
        m_dialogs.push_back(std::move(d));
    }
    return 0;
}

// An exact match wins over one that ignores case, whatever their order. With "Tip" and "tip"
// loaded, "tip" finds the second, while "TIP" falls through to the second pass and finds the
// first.
int CDialogManager::Find(const wchar_t* name) const {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < m_dialogs.size(); ++i)
        if (m_dialogs[i]->Name == name) return static_cast<int>(i);
    for (size_t i = 0; i < m_dialogs.size(); ++i)
        if (kvrcore::EqualsNoCase(m_dialogs[i]->Name, name)) return static_cast<int>(i);
    return -1;
}

int CDialogManager::StartDialog(const wchar_t* name, const wchar_t* text) {
    int index = Find(name);
    if (index < 0) {
        KVR_LOG_ERROR(L"No find dialog %s", name ? name : L"");
        return 0;
    }
    const SDialog& d = *m_dialogs[index];
    // Pages are gathered in locals and stored at the end, so a failed start leaves the open dialog
    // running untouched.
    std::vector<std::wstring> pages;
    std::vector<float> times;
    if (text && *text) {
        pages.emplace_back(text);
        times.push_back(d.Time);
    } else if (d.TextSlot) {
        KVR_LOG_ERROR(L"No text for dialog %s", d.Name.c_str());
        return 0;
    } else {
        CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
        for (const SDialog::SPage& p : d.Pages) {
            std::wstring value = p.Value;
            if (!p.Key.empty()) {
                // A key takes precedence over the literal value; without a text manager the key
                // itself is shown.
                if (texts)
                    value = texts->GetText(p.Section, p.Key);
                else
                    value = p.Key;
            }
            pages.push_back(std::move(value));
            times.push_back(p.Time >= 0 ? p.Time : d.Time);
        }
        // A template without pages gets one empty page. This keeps the page lists non-empty while
        // a dialog is open, and lets a dialog that is just a model stay up until its time or a
        // click ends it.
        if (pages.empty()) {
            pages.emplace_back();
            times.push_back(d.Time);
        }
    }
    m_active = index;
    m_page = 0;
    m_pageTime = 0;
    m_pages = std::move(pages);
    m_pageTimes = std::move(times);
    return 1;
}

void CDialogManager::Stop() {
    m_active = -1;
    m_page = 0;
    m_pageTime = 0;
    m_pages.clear();
    m_pageTimes.clear();
}

// Moves to the next page with a fresh timer, or closes the dialog after the last one. Stop empties
// the page lists, so callers must not index them afterwards without checking m_active.
void CDialogManager::EndPage() {
    ++m_page;
    m_pageTime = 0;
    if (m_page >= static_cast<int>(m_pages.size())) Stop();
}

long CDialogManager::Update(float dt, CMouseCursor*) {
    if (m_active < 0) return 0;
    // A negative or non-finite step would corrupt the running sum, so it adds nothing.
    if (std::isfinite(dt) && dt > 0) m_pageTime += dt;
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    // The click is handled first and returns, so a click in the frame where the time runs out ends
    // one page, not two. The 1 tells the caller that a click was used; a timeout returns 0.
    if (input && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_RELEASED)) {
        EndPage();
        return 1;
    }
    float limit = m_pageTimes[m_page];
    // Time left over is dropped: with pages of 2 seconds, a step of 5 ends just one page.
    if (limit > 0 && m_pageTime >= limit) EndPage();
    return 0;
}

long CDialogManager::Render() {
    if (m_active < 0) return 0;
    SDialog& d = *m_dialogs[m_active];
    // The model is drawn ahead of the checks below, so it appears even when there is no text or
    // font.
    if (d.ModelObject) d.ModelObject->Render();
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    const std::wstring& text = m_pages[m_page];
    if (!render || text.empty() || d.Font.empty()) return 0;
    if (d.FontObject.Empty() && !d.FontTried) {
        d.FontTried = true;
        if (render->CreateFontW(d.FontObject, d.Font.c_str(), d.FontHeight, 0, 0, 1, 0) < 0)
            KVR_LOG_WARNING(L"Create font %s for dialog %s", d.Font.c_str(), d.Name.c_str());
    }
    if (d.FontObject.Empty()) return 0;
    // A form drawn before may have left its own text placement; the words' box is in design pixels.
    render->SetTransform2DWorld2D(Mat4f::Identity(), 0);
    render->DrawTextW(d.FontObject, d.Rect, text.c_str(), 0, d.Color, 4 | 16);
    return 0;
}

// The open dialog and its page survive; fonts are only emptied here, and Render creates each one
// again when it next needs it.
void CDialogManager::ReInit() {
    for (auto& d : m_dialogs) {
        if (d->ModelObject) d->ModelObject->Load(kvrcore::LOAD_GEOMETRY | kvrcore::LOAD_TEXTURES);
        d->FontObject = kvrcore::CFont();
        d->FontTried = false;
    }
}

bool CDialogManager::IsDialogActive(const wchar_t* name) const {
    if (m_active < 0) return false;
    // Without a name the question is whether some dialog is open.
    if (!name || !*name) return true;
    int index = Find(name);
    return index == m_active;
}

std::wstring CDialogManager::GetActiveName() const {
    return m_active >= 0 ? m_dialogs[m_active]->Name : L"";
}

std::wstring CDialogManager::GetActiveText() const {
    return m_active >= 0 && m_page < static_cast<int>(m_pages.size()) ? m_pages[m_page] : L"";
}

} // namespace kvrgame
