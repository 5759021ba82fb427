#pragma once
// The diary: the notes the story collects (profile note ids, one page form each), two facing pages at a time
// with page numbers, page turns with a short fade, the map opened over it, and the map's tutorial hint the
// first time. The running episode opens it and drives it through opening, shown and closing.
#include <memory>
#include <string>

#include "KVRGame/GUIForm.h"

class CBaseEpisod;

// The data name of a note's page form ("Data\Interface\Note\" + id + ".xml"). False (logged) for an id that
// could leave that folder: empty, or holding "\", "/", ":" or "..".
bool MakeNotePath(const std::wstring& id, std::wstring& path);

class CDnevnik : public kvrgame::CGUIForm {
public:
    static constexpr float kRightPageOffset = 454.0f;

    explicit CDnevnik(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    // ---- engine slots
    long Render() override;
    // 1 when the diary starts closing, else 0.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using kvrgame::CGUIForm::Release;
    ~CDnevnik() override;
    long ReInit() override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;

    // ---- own operations
    // Gives every child, both pages and the map the opening factor as alpha.
    virtual void ApplyAlpha();
    // 1 when the opening or a closing has finished (2 when the closing leads to the map), else 0.
    virtual int Animate(float dt);

    void OpenAtEpisode(CBaseEpisod* episode);
    // The next Update starts the closing (the panel's open-book button).
    void RequestClose() { m_state = -3; }
    // The opening factor.
    float GetAlpha() override { return m_factor; }

    int GetState() const { return m_state; }
    int GetLeftPage() const { return m_leftPage; }
    int GetNoteCount() const { return m_noteCount; }
    bool IsMapOpen() const { return m_mapOpen; }
    float GetPageFade() const { return m_pageFade; }
    kvrgame::CGUIForm* GetLeftForm() const { return m_leftForm.get(); }
    kvrgame::CGUIForm* GetRightForm() const { return m_rightForm.get(); }

private:
    void ShowPages();
    std::unique_ptr<kvrgame::CGUIForm> LoadNote(int page);
    bool Clicked(kvrgame::CGUIBaseObject* button, float dt, kvrgame::CMouseCursor* cursor);

    int m_state = 0; // 1 opening, 0 shown, -1 closing, -2 closing for the map, -3 close requested
    float m_factor = 1.0f;
    kvrgame::CGUIBaseObject* m_close = nullptr;
    kvrgame::CGUIBaseObject* m_fon = nullptr;
    kvrgame::CGUIBaseObject* m_karta = nullptr;
    kvrgame::CGUIBaseObject* m_kartaLabel = nullptr;
    kvrgame::CGUIBaseObject* m_pageLeft = nullptr;
    kvrgame::CGUIBaseObject* m_pageRight = nullptr;
    kvrgame::CGUIBaseObject* m_left = nullptr;
    kvrgame::CGUIBaseObject* m_right = nullptr;
    int m_noteCount = 0;
    int m_leftPage = 1;
    int m_turn = 0; // -2, 0 or +2
    float m_pageFade = 1.0f;
    std::unique_ptr<kvrgame::CGUIForm> m_leftForm;
    std::unique_ptr<kvrgame::CGUIForm> m_rightForm;
    CBaseEpisod* m_episode = nullptr;
    bool m_mapOpen = false;
};

// The diary among the interface objects; null while there is none.
CDnevnik* GetDnevnik();
