#pragma once
// Character and tip dialogs: templates by name from a dialog file (format: docs/formats.md, "Dialogs").
// One dialog is open at a time; it shows its background model and its pages of text, one after the other;
// a page ends with a click (left button released) or after the page's time. Starting a dialog replaces the
// open one. `IsDialogActive` answers whether a dialog is still open.
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace kvrgame {

class CGameCore;
class CMouseCursor;

class CDialogManager {
public:
    explicit CDialogManager(CGameCore* core);
    ~CDialogManager();
    CDialogManager(const CDialogManager&) = delete;
    CDialogManager& operator=(const CDialogManager&) = delete;

    // Loads the templates (replacing those held); models are loaded with flags. 0, or negative (logged)
    // when the file cannot be read or has no <Dialogs> root.
    long Load(const wchar_t* file, unsigned long flags);
    long LoadFromText(const std::string& utf8, const wchar_t* fileName, unsigned long flags);
    void Release();

    // Opens a named dialog. A text (may be null) is shown as its only page instead of the template's pages;
    // a dialog with a text slot needs one. 1, or 0 (logged) for an unknown name or a text-slot dialog
    // started without text.
    int StartDialog(const wchar_t* name, const wchar_t* text);
    // Closes the open dialog.
    void Stop();
    long Update(float dt, CMouseCursor* cursor);
    long Render();
    // After a device rebuild: the models and fonts are made again.
    void ReInit();

    bool IsDialogActive(const wchar_t* name) const;
    bool IsDialogActive() const { return m_active >= 0; }
    // Name and current page text of the open dialog (empty when none).
    std::wstring GetActiveName() const;
    std::wstring GetActiveText() const;
    int GetActivePage() const { return m_active >= 0 ? m_page : -1; }
    bool HasDialog(const wchar_t* name) const { return Find(name) >= 0; }
    int GetCount() const { return static_cast<int>(m_dialogs.size()); }

    static constexpr int kMaxDialogs = 4096;
    static constexpr int kMaxPages = 256;

private:
    struct SDialog;
    int Find(const wchar_t* name) const;
    long LoadRoot(const TiXmlElement* root, const wchar_t* file, unsigned long flags);
    void EndPage();

    CGameCore* m_core = nullptr;
    std::vector<std::unique_ptr<SDialog>> m_dialogs;
    int m_active = -1;
    int m_page = 0;
    float m_pageTime = 0;
    std::vector<std::wstring> m_pages; // texts of the open dialog
    std::vector<float> m_pageTimes;
};

} // namespace kvrgame
