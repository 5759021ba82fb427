/*
 * Shows a paged gallery of cut-scenes and plays the clicked one within the menu. The constructor
 * copies the tables into m_pages, LoadProperty adds thumbnails and finds the controls, and Show
 * unlocks the entries listed in g_profile. Update does one of three things per frame: it steps the
 * opening or closing motion, runs the current video, or serves the buttons. While m_video is set
 * the buttons are not updated; when the video ends, OnVideoFinished starts the next part of the
 * ending or brings the menu sounds back.
 */
#include "Interface/VideoMenu.h"

#include <algorithm>

#include "AppConfig.h"
#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Game.h"
#include "Interface/MainMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Windows virtual-key codes, used together for the cheat in Update.
constexpr int kVkF1 = 0x70, kVkEnd = 0x23;
constexpr int kPressed = 1, kHeld = 2;
constexpr float kRowHeight = 62.0f, kRowOffset = 10.0f;

// The caption is a text key in "k_video", not the shown text, and also the name given to the
// video. The thumbnail names a model inside "Video_window.kvrm".
struct SEntryRow {
    const wchar_t* caption;
    const wchar_t* file;
    const wchar_t* thumbnail;
};

const SEntryRow kPage0[] = {
    {L"1", L"Rolik1.xml", L"rolik_01"},
    {L"feedback_01", L"feedback_01.xml", L"feedback_01"},
    {L"feedback_03", L"feedback_03.xml", L"feedback_03"},
    {L"feedback_04", L"feedback_04.xml", L"feedback_04"},
    {L"feedback_02", L"feedback_02.xml", L"feedback_02"},
    {L"rolik_03_01", L"rolik_03_01.xml", L"rolik_03"},
    {L"KE_Rolik_01", L"KE_Rolik_01.xml", L"KE_Rolik_01"},
    {L"KE_Rolik_02", L"KE_Rolik_02.xml", L"KE_Rolik_02"},
};
const SEntryRow kPage1[] = {
    {L"demon_obzhorstva_start", L"demon_obzhorstva_start.xml", L"demon_obzhorstva_start"},
    {L"demon_gnev_start", L"demon_gnev_start.xml", L"demon_gnev_start"},
    {L"demon_alchnost_start", L"demon_alchnost_start.xml", L"demon_alchnost_start"},
    {L"demon_leni_start", L"demon_leni_start.xml", L"demon_leni_start"},
    {L"demon_pohot_start", L"demon_pohot_start.xml", L"demon_pohot_start"},
    {L"demon_gardynja_start", L"demon_gardynja_start.xml", L"demon_gardynja_start"},
    {L"demon_zavist_start", L"demon_zavist_start.xml", L"demon_zavist_start"},
};
// Caption, file and thumbnail are looked up separately, so they need not agree, as the last row
// shows.
const SEntryRow kPage2[] = {
    {L"demon_obzhorstva_death", L"demon_obzhorstva_death.xml", L"demon_obzhorstva_death"},
    {L"demons_gnev_death", L"demons_gnev_death.xml", L"demons_gnev_death"},
    {L"demon_alchnost_death", L"demon_alchnost_death.xml", L"demon_alchnost_death"},
    {L"demon_leni_death", L"demon_leni_death.xml", L"demon_leni_death"},
    {L"demon_pohot_death", L"demon_pohot_death.xml", L"demon_pohot_death"},
    {L"demon_gordinja_death", L"demon_gordinja_death.xml", L"demon_gordinja_death"},
    {L"WH_rolik_02", L"WH_rolik_02.xml", L"demons_zavist_death"},
};

// The count must match the length of the table, as the constructor reads that many rows. It must
// also not exceed kRows, because entry i uses the controls of row i.
struct SPageRows {
    const SEntryRow* rows;
    int count;
    const wchar_t* subtitle;
};
const SPageRows kPageRows[CVideoMenu::kPages] = {
    {kPage0, 8, L"t_roliki"},
    {kPage1, 7, L"t_start"},
    {kPage2, 7, L"t_death"},
};

// The parts of the ending, in the order they chain.
const wchar_t* const kEndingFirst = L"rolik_03_01.xml";
// This part has no gallery row of its own; it is reached when the first part ends. Whole file
// names are compared, so kEndingFirst must be spelled exactly as in kPage0.
const wchar_t* const kEndingSecond = L"rolik_03_02.xml";

// The default for m_maker. The final part gets its own class because Play starts it with Replay
// instead of Start.
std::unique_ptr<CBaseRolik> MakeProgramRolik(kvrgame::CGameCore* core, const std::wstring& name,
                                             const std::wstring& file, bool final) {
    if (final) return std::make_unique<CRolikFinal>(core, name.c_str(), file.c_str());
    return std::make_unique<CBaseRolik>(core, name.c_str(), file.c_str());
}

// The shift is added to the position the object was loaded with: row 0 moves by 10, row 1 by 72
// and row 7 by 444 along negative z.
void Moved(kvrgame::CBaseGeometryObject* object, int row) {
    if (object) object->AddPosition3D({0.0f, 0.0f, -(kRowHeight * static_cast<float>(row) + kRowOffset)});
}

bool IsClicked(kvrgame::CGUIBaseObject* child) {
    if (!child || !(child->GetEvent() & kvrgame::GUI_EVENT_CLICK)) return false;
    // The click is used up at once, since a button that is no longer updated, as when a video
    // starts, could keep it.
    child->ClearState();
    return true;
}

} // namespace

CVideoMenu::CVideoMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CShellForm<CShellVideoMenu>(core), m_maker(MakeProgramRolik) {
    m_motion.style = MENU_STYLE_FADE;
    for (int p = 0; p < kPages; ++p) {
        m_pages[static_cast<size_t>(p)].resize(static_cast<size_t>(kPageRows[p].count));
        for (int i = 0; i < kPageRows[p].count; ++i) {
            SEntry& e = m_pages[static_cast<size_t>(p)][static_cast<size_t>(i)];
            e.caption = kPageRows[p].rows[i].caption;
            e.file = kPageRows[p].rows[i].file;
            e.thumbnailName = kPageRows[p].rows[i].thumbnail;
        }
    }
}

CVideoMenu::~CVideoMenu() {
    m_video.reset();
    kvrgame::CGUIForm::Release(0);
}

int CVideoMenu::GetPageSize(int page) {
    // An index outside the pages gives 0, so loops over such a page do nothing.
    return page >= 0 && page < kPages ? kPageRows[page].count : 0;
}

long CVideoMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    const long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    KorectOpornPoint2D(kDialogAnchor, 1, 1);
    m_close = GetChild(L"B_close");
    m_window = GetChild(L"Video_window");
    m_titleBack = GetChild(L"Podlojka_title");
    m_numberBack = GetChild(L"Podlojka_nomera_stranic");
    m_title = GetChild(L"L_title");
    m_subtitle = GetChild(L"L_podzagolovok");
    m_number = GetChild(L"L_nomer_stranici");
    m_left = GetChild(L"B_left");
    m_right = GetChild(L"B_right");
    for (auto& page : m_pages)
        for (size_t i = 0; i < page.size(); ++i) {
            SEntry& e = page[i];
            // A thumbnail that fails to load is dropped, and its row stays usable without a
            // picture.
            e.thumbnail = std::make_unique<kvrgame::CStaticObject3D>(m_core);
            if (!e.thumbnail->LoadModel(L"Video_window.kvrm", e.thumbnailName.c_str(), 11, 0))
                e.thumbnail.reset();
            else
                Moved(e.thumbnail.get(), static_cast<int>(i));
        }
    for (int row = 0; row < kRows; ++row) {
        // The controls count from 01, so row 0 is "B_play_01".
        m_play[static_cast<size_t>(row)] = GetChild(kvrcore::FormatW(L"B_play_%.2d", row + 1));
        m_names[static_cast<size_t>(row)] = GetChild(kvrcore::FormatW(L"L_rolikName_%.2d", row + 1));
        Moved(m_play[static_cast<size_t>(row)], row);
        Moved(m_names[static_cast<size_t>(row)], row);
    }
    // Loading leaves the menu idle and hidden until Show.
    m_motion.state = MENU_STATE_IDLE;
    SetVisible(0);
    return result;
}

bool CVideoMenu::IsSeen(int page, int index) const {
    if (page < 0 || page >= kPages || index < 0 || index >= GetPageSize(page)) return false;
    // The seen list comes from the player's file: its names are only compared, never opened.
    const std::vector<std::wstring>& seen = g_profile.seenCutScenes;
    return std::find(seen.begin(), seen.end(), GetEntry(page, index).file) != seen.end();
}

// Writes every flag, locked ones included, so entries opened by the cheat last only until the next
// Show.
void CVideoMenu::UnlockSeen() {
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < GetPageSize(p); ++i)
            m_pages[static_cast<size_t>(p)][static_cast<size_t>(i)].unlocked = IsSeen(p, i) ? 1 : 0;
}

int CVideoMenu::Show() {
    m_page = 0;
    UnlockSeen();
    m_motion.Open(*this, nullptr);
    SetVisible(1);
    FillPage();
    Animate(0.0f);
    return 1;
}

int CVideoMenu::Close() {
    m_motion.Close(*this);
    return 1;
}

int CVideoMenu::Animate(float dt) {
    // Close only starts the motion; the form is hidden here, once Step reports true.
    if (m_motion.Step(*this, dt, nullptr)) SetVisible(0);
    return 0;
}

int CVideoMenu::IsPlaying() {
    return m_video ? 1 : 0;
}

long CVideoMenu::RenderVideo() {
    return m_video ? m_video->Render() : 0;
}

void CVideoMenu::ResumeVideo() {
    if (m_video) m_video->UnPause();
}

std::wstring CVideoMenu::VideoText(const std::wstring& key) const {
    kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
    return texts ? texts->GetText(L"k_video", key) : std::wstring();
}

void CVideoMenu::FillPage() {
    if (m_number) m_number->SetText(kvrcore::FormatW(L"%i", m_page + 1));
    if (m_subtitle) m_subtitle->SetText(VideoText(kPageRows[m_page].subtitle));
    const auto& page = m_pages[static_cast<size_t>(m_page)];
    // A shorter page leaves the labels of the remaining rows with their old text. Render walks the
    // same page size, so they are not drawn.
    for (size_t i = 0; i < page.size(); ++i)
        if (m_names[i]) m_names[i]->SetText(VideoText(page[i].caption));
}

void CVideoMenu::StartMenuSounds() {
    if (CMainMenu* main = GetMainMenu()) main->StartSounds();
}

void CVideoMenu::StopMenuSounds() {
    if (CMainMenu* main = GetMainMenu()) main->StopSounds();
}

// The new video stays in a local until it has started, so a failure leaves m_video and
// m_playingFile as they were. Prepare must return more than 0, while Start and Replay fail only
// below 0.
bool CVideoMenu::Play(const std::wstring& name, const std::wstring& file, bool final) {
    std::unique_ptr<CBaseRolik> part = m_maker ? m_maker(m_core, name, file, final) : nullptr;
    if (!part || part->Prepare(3) <= 0) {
        KVR_LOG_ERROR(L"Load rolik %s", file.c_str());
        return false;
    }
    // If the maker returned some other class for the final part, the cast gives null and the plain
    // Start is used.
    auto* ending = final ? dynamic_cast<CRolikFinal*>(part.get()) : nullptr;
    // The ending replayed from the gallery leaves the player's progress alone.
    if ((ending ? ending->Replay() : part->Start()) < 0) {
        KVR_LOG_ERROR(L"Load rolik %s", file.c_str());
        return false;
    }
    m_video = std::move(part);
    m_playingFile = file;
    return true;
}

void CVideoMenu::OnVideoFinished() {
    // The name is copied and the members are cleared before Play, which sets both again for the
    // next part; clearing afterwards would throw that part away.
    const std::wstring finished = m_playingFile;
    m_video.reset();
    m_playingFile.clear();
    bool playing = false;
    if (finished == kEndingFirst)
        playing = Play(L"rolik_03_02", kEndingSecond, false);
    else if (finished == kEndingSecond)
        playing = Play(L"rolik_03_03", L"rolik_03_03.xml", true);
    // After the last video, or when the next part of the ending cannot play, the menu sounds come back.
    if (!playing) StartMenuSounds();
}

void CVideoMenu::ChangePage(int delta) {
    // Adding kPages keeps the sum from going negative: from page 0 a step of -1 gives (0 - 1 + 3)
    // % 3 = 2, the last page.
    m_page = (m_page + delta + kPages) % kPages;
    FillPage();
}

long CVideoMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (m_video) {
        m_video->Update(dt, cursor);
        // The check follows the update, so a finished video is replaced or removed in the same
        // frame.
        if (m_video->IsFinished()) OnVideoFinished();
        return 0;
    }
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    // With cheats on, End pressed while F1 is held unlocks all entries of this menu; the player's
    // seen list is not changed.
    if (g_config.IsCheatOn() && input && input->IsVKey(kVkF1, kHeld) && input->IsVKey(kVkEnd, kPressed))
        for (auto& page : m_pages)
            for (SEntry& e : page) e.unlocked = 1;
    UpdateButtons(dt, cursor);
    return 0;
}

void CVideoMenu::UpdateButtons(float dt, kvrgame::CMouseCursor* cursor) {
    const auto& page = m_pages[static_cast<size_t>(m_page)];
    for (size_t i = 0; i < page.size(); ++i) {
        kvrgame::CGUIBaseObject* button = m_play[i];
        // A locked row's button gets no update and so cannot be clicked.
        if (!page[i].unlocked || !button) continue;
        button->Update(dt, cursor);
        if (IsClicked(button) && Play(page[i].caption, page[i].file, false)) {
            // Only a video that started silences the menu.
            StopMenuSounds();
            // The other buttons must not react in the frame a video starts. If Play failed, the
            // loop goes on and the menu sounds keep running.
            return;
        }
    }
    for (kvrgame::CGUIBaseObject* button : {m_left, m_right, m_close}) {
        if (!button) continue;
        button->Update(dt, cursor);
        if (!IsClicked(button)) continue;
        if (button == m_left)
            ChangePage(-1);
        else if (button == m_right)
            ChangePage(1);
        else
            Close();
    }
}

long CVideoMenu::Render() {
    const float alpha = GetAlpha();
    // The controls are drawn one by one, not by the form, so that rows can be limited to the page
    // and dimmed separately.
    for (kvrgame::CGUIBaseObject* child :
         {m_window, m_titleBack, m_title, m_close, m_left, m_right, m_numberBack, m_number})
        if (child) child->Render();
    const auto& page = m_pages[static_cast<size_t>(m_page)];
    for (size_t i = 0; i < page.size(); ++i) {
        const float entryAlpha = page[i].unlocked ? 1.0f : kLockedAlpha;
        if (page[i].thumbnail) {
            // The thumbnails are not children of the form, so its alpha is multiplied in by hand;
            // during a fade at 0.5 an unlocked one is drawn at 0.5.
            page[i].thumbnail->SetAlpha(alpha * entryAlpha);
            page[i].thumbnail->Render();
        }
        // Children take the form's alpha on top of their own.
        for (kvrgame::CGUIBaseObject* child : {m_names[i], m_play[i]})
            if (child) {
                child->SetAlpha(entryAlpha);
                child->Render();
            }
    }
    if (m_subtitle) m_subtitle->Render();
    return 0;
}

CVideoMenu* GetVideoMenu() {
    return dynamic_cast<CVideoMenu*>(g_videoMenu.get());
}
