/*
 * Shows the collected notes as two facing pages and runs the form's opening and closing.
 * OpenAtEpisode sets the opening state, Animate moves the factor and reports the end, and Update
 * takes clicks only in state 0. When Update returns 1, the caller has to go on calling Animate
 * until the closing is reported done. ShowPages rebuilds both page forms from the profile's ids
 * whenever the left page changes. While the map is open it receives the updates in place of the
 * pages.
 */
#include "Interface/Dnevnik.h"

#include <algorithm>
#include <cstdint>

#include "Game.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Profiles/PlayerProfile.h"

// The id "p005" gives "Data\Interface\Note\p005.xml". A refused id leaves path untouched.
bool MakeNotePath(const std::wstring& id, std::wstring& path) {
    if (id.empty() || id.find_first_of(L"\\/:") != std::wstring::npos || id.find(L"..") != std::wstring::npos) {
        KVR_LOG_ERROR(L"Diary: the note id \"%s\" is refused; its page stays empty.", id.c_str());
        return false;
    }
    path = L"Data\\Interface\\Note\\" + id + L".xml";
    return true;
}

CDnevnik::CDnevnik(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent) : kvrgame::CGUIForm(core, parent) {}

CDnevnik::~CDnevnik() {
    Release(0);
}

long CDnevnik::Release(int flags) {
    // The page forms are owned here; the other pointers only refer to children of the form, so
    // they are cleared before the base class releases it.
    m_leftForm.reset();
    m_rightForm.reset();
    m_close = m_fon = m_karta = m_kartaLabel = m_pageLeft = m_pageRight = m_left = m_right = nullptr;
    m_episode = nullptr;
    m_mapOpen = false;
    return kvrgame::CGUIForm::Release(flags);
}

long CDnevnik::ReInit() {
    // The page forms are created without a parent, so the call is passed on to them by hand.
    if (m_leftForm) m_leftForm->ReInit();
    if (m_rightForm) m_rightForm->ReInit();
    return kvrgame::CGUIForm::ReInit();
}

long CDnevnik::LoadProperty(TiXmlElement* element, unsigned long flags) {
    m_state = 0;
    m_factor = 0.0f;
    long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    m_close = GetChild(L"BClose");
    m_fon = GetChild(L"BFon");
    m_karta = GetChild(L"BKarta");
    m_kartaLabel = GetChild(L"L_kartaLable");
    m_pageLeft = GetChild(L"LPageLeft");
    m_pageRight = GetChild(L"LPageRight");
    m_left = GetChild(L"BLeft");
    m_right = GetChild(L"BRight");
    return result;
}

void CDnevnik::OpenAtEpisode(CBaseEpisod* episode) {
    g_profile.diaryHintShown = 1;
    m_factor = 0.0f;
    m_episode = episode;
    m_pageFade = 1.0f;
    m_state = 1;
    m_mapOpen = false;
    m_turn = 0;
    // The left page is odd; a saved page outside the int range of pages is brought into it.
    const int64_t saved = std::clamp<int64_t>(g_profile.diaryPage, -1, INT32_MAX - 2);
    // The profile holds a zero-based index and the page is one-based: 4 gives page 5, while 5
    // gives 6, which is even, and so falls back to 5. A saved -1 ends as -1, which ShowPages
    // raises to 1.
    int64_t left = saved + 1;
    if (left % 2 == 0) left = saved;
    m_leftPage = static_cast<int>(left);
    // Taken once per opening. LoadNote checks its index against this count only, so the profile's
    // list must not get shorter while the diary is open.
    m_noteCount = static_cast<int>(std::min<size_t>(g_profile.diaryPages.size(), INT32_MAX - 2));
    ShowPages();
    Animate(0.0f);
}

// Pages count from 1. The result is null for a page out of range, a refused id or a form that
// fails to load, and that side then stays blank.
std::unique_ptr<kvrgame::CGUIForm> CDnevnik::LoadNote(int page) {
    if (page < 1 || page > m_noteCount) return nullptr;
    const std::wstring& id = g_profile.diaryPages[static_cast<size_t>(page - 1)];
    std::wstring path;
    if (!MakeNotePath(id, path)) return nullptr;
    auto form = std::make_unique<kvrgame::CGUIForm>(m_core);
    if (form->Load(path.c_str(), 3) < 0) return nullptr;
    if (id == L"p005")
        if (kvrgame::CGUIBaseObject* name = form->GetChild(L"PlayerName")) name->SetText(g_profile.name);
    return form;
}

void CDnevnik::ShowPages() {
    if (m_left) m_left->SetEnable(1);
    if (m_right) m_right->SetEnable(1);
    m_leftPage = std::max(m_leftPage, 1);
    if (m_noteCount == 0) {
        m_leftPage = 1; // nothing to page through
    } else if (m_leftPage > m_noteCount) {
        // The last left page must stay odd: 4 notes give page 3, 5 notes give page 5 with nothing
        // on the right.
        m_leftPage = m_noteCount % 2 == 0 ? m_noteCount - 1 : m_noteCount;
    }
    if (m_pageLeft) m_pageLeft->SetText(kvrcore::FormatW(L"%i", m_leftPage));
    if (m_pageRight) m_pageRight->SetText(kvrcore::FormatW(L"%i", m_leftPage + 1));
    if (m_leftPage <= 2 && m_left) m_left->SetEnable(0);
    // With 5 notes the right button works on page 3 (3 < 4) and is off on page 5. With no notes
    // both buttons are off.
    if (m_leftPage >= m_noteCount - 1 && m_right) m_right->SetEnable(0);
    g_profile.diaryPage = m_leftPage - 1;

    m_leftForm = m_noteCount > 0 ? LoadNote(m_leftPage) : nullptr;
    m_rightForm.reset();
    if (m_leftPage < m_noteCount) {
        m_rightForm = LoadNote(m_leftPage + 1);
        if (m_rightForm) {
            kvrmath::Vec3<float> p = m_rightForm->GetPosition3D();
            // The shift puts the right page beside the left one.
            p.x += kRightPageOffset;
            m_rightForm->SetPosition3D(p);
        }
    }
}

int CDnevnik::Animate(float dt) {
    if (m_state == 1) {
        // At 2 per second an opening or closing takes half a second.
        m_factor += 2.0f * dt;
        if (m_factor >= 1.0f) {
            m_factor = 1.0f;
            m_state = 0;
            CHintMenu* hint = GetHintMenu(0);
            if (hint && !g_profile.mapHintShown && g_profile.tutorialHintsOn && hint->SelectHint(L"HintKarta"))
                hint->ShowHint({-457.0f, 0.0f, 161.0f}, 1, 1, 0, 0.0f, 2.0f, 0, 0);
            ApplyAlpha();
            return 1;
        }
        ApplyAlpha();
    } else if (m_state < 0) {
        m_factor -= 2.0f * dt;
        ApplyAlpha();
        if (m_factor < 0.0f) {
            m_factor = 0.0f;
            // The state stays negative after a closing, until OpenAtEpisode or LoadProperty sets
            // it again.
            return m_state == -2 ? 2 : 1;
        }
    }
    return 0;
}

void CDnevnik::ApplyAlpha() {
    for (int i = 0; i < GetChildCount(); ++i) GetChildAt(i)->SetAlpha(m_factor);
    if (m_leftForm) m_leftForm->SetAlpha(m_factor);
    if (m_rightForm) m_rightForm->SetAlpha(m_factor);
    if (CMap* map = GetMap()) map->ApplyAlpha(m_factor);
}

bool CDnevnik::Clicked(kvrgame::CGUIBaseObject* button, float dt, kvrgame::CMouseCursor* cursor) {
    if (!button) return false;
    button->Update(dt, cursor);
    if (!(button->GetEvent() & kvrgame::GUI_EVENT_CLICK)) return false;
    // Clearing the state keeps one click from being counted again.
    button->ClearState();
    return true;
}

long CDnevnik::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_state == -3) {
        m_state = -1;
        m_factor = 1.0f;
        return 1;
    }
    if (m_state != 0) return 0;

    CMap* map = GetMap();
    // The open map gets all the input. A nonzero Update from it closes the diary too, while a
    // nonzero Animate only returns to the pages.
    if (m_mapOpen && map) {
        if (map->Update(dt, cursor)) {
            m_state = -1;
            m_factor = 1.0f;
            return 1;
        }
        if (map->Animate(dt)) m_mapOpen = false;
        return 0;
    }
    m_mapOpen = false;

    // The hint box blocks closing and page turns, but the map button stays live and dismisses the
    // box.
    const bool hintUp = UpdateFirstHintBox(dt, cursor);

    if (m_close && !hintUp && Clicked(m_close, dt, cursor)) {
        m_state = -1;
        m_factor = 1.0f;
        return 1;
    }
    if (Clicked(m_karta, dt, cursor)) {
        if (map) {
            map->OpenFromDiary(m_episode);
            m_mapOpen = true;
        }
        if (hintUp) CloseFirstHintBox();
    }
    if (m_turn == 0 && !hintUp) {
        if (Clicked(m_left, dt, cursor)) {
            m_pageFade = 1.0f;
            m_turn = -2;
        } else if (Clicked(m_right, dt, cursor)) {
            m_pageFade = 1.0f;
            m_turn = 2;
        }
    }

    const float c = 18.0f * dt;
    // A turn fades the old pages out, swaps them once the fade drops below 0, then fades the new
    // ones in. At 18 per second each half takes about 0.06 s.
    if (m_turn != 0) {
        m_pageFade -= c;
        if (m_pageFade < 0.0f) {
            m_leftPage += m_turn;
            ShowPages();
            m_pageFade = 0.0f;
            m_turn = 0;
        }
    } else if (m_pageFade < 1.0f) {
        m_pageFade += c;
    }
    const float fade = std::clamp(m_pageFade, 0.0f, 1.0f);
    for (kvrgame::CGUIBaseObject* o : {static_cast<kvrgame::CGUIBaseObject*>(m_pageLeft),
                                       static_cast<kvrgame::CGUIBaseObject*>(m_pageRight),
                                       static_cast<kvrgame::CGUIBaseObject*>(m_leftForm.get()),
                                       static_cast<kvrgame::CGUIBaseObject*>(m_rightForm.get())})
        if (o) o->SetAlpha(fade);
    return 0;
}

long CDnevnik::Render() {
    CMap* map = m_mapOpen ? GetMap() : nullptr;
    // An almost opaque map is drawn alone; below that the diary is drawn first and the map over
    // it.
    if (map && map->GetAppliedAlpha() > 0.99f) return map->Render();
    for (kvrgame::CGUIBaseObject* o : {m_fon, m_close, m_karta, m_kartaLabel, m_left, m_right, m_pageLeft, m_pageRight})
        if (o) o->Render();
    if (m_leftForm) m_leftForm->Render();
    if (m_rightForm) m_rightForm->Render();
    if (CHintMenu* hint = GetHintMenu(0)) hint->Render();
    if (map) map->Render();
    return 0;
}

CDnevnik* GetDnevnik() {
    return GetHeldForm<CDnevnik>(g_dnevnik.get());
}
