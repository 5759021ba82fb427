/*
 * Runs a shelf of books from scene events and clicks. OnActionEvent restores or starts the game
 * and fills the book records through ResetBooks; from then on UpdateLevel tests the cursor against
 * each standing book and hands a clicked one to PushBook, which compares its rank with the count
 * of right pushes so far. The result leaves as a fired event, and the books stay as they are until
 * the scene sends its own reset event. The pattern wipe is independent of the books: UpdateLevel
 * moves its height and RenderObjectCustom draws it.
 */
#include "Levels/Level_11_MG04.h"

#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {

constexpr float kWipeSeconds = 3.0f;
constexpr float kPatternTop = 294.0f;
constexpr float kPatternBottom = 129.0f;
constexpr int kTakeCursor = 2;
const wchar_t* const kStartedObject = L"S_back";
const wchar_t* const kPattern = L"alfa_yzor";
const wchar_t* const kPatternBack = L"S_back-2";

bool Is(const wchar_t* event, const wchar_t* name) {
    return kvrcore::EqualsNoCase(event, name);
}

} // namespace

CLevel_11_MG04::CLevel_11_MG04(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_11_MG04::~CLevel_11_MG04() {
    CBaseLevel::Release(0);
}

// Both a restored and a newly started game come through here. Pushes are not saved, so a player
// who returns finds every book standing.
void CLevel_11_MG04::ResetBooks() {
    pushedCount = 0;
    for (int i = 0; i < kBooks; ++i) {
        SBook& b = books[i];
        b.pushed = 0;
        b.rank = ranks[i];
        b.pushedName = puzzle::Numbered(L"on_", i + 1);
        b.standingName = puzzle::Numbered(L"off_", i + 1);
        SetObjectVisible(b.pushedName.c_str(), 0, L"", 0);
        SetObjectVisible(b.standingName.c_str(), 1, L"", 1);
        // A triangle that is not found leaves the record's one as it was.
        if (auto* t = puzzle::FindTriangle(*this, puzzle::Numbered(L"T_on_", i + 1).c_str())) b.triangle = t;
    }
}

// Unlike ResetBooks this touches only the books that are down, and it relies on the names that
// ResetBooks stored.
void CLevel_11_MG04::PutBooksBack() {
    pushedCount = 0;
    puzzle::PlaySound(GetGameCore(), L"Knigi_nazad");
    for (SBook& b : books) {
        if (!b.pushed) continue;
        SetObjectVisible(b.pushedName.c_str(), 0, L"", 1);
        SetObjectVisible(b.standingName.c_str(), 1, L"", 0);
        b.pushed = 0;
    }
}

int CLevel_11_MG04::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (Is(event, L"a_back_start")) {
        int32_t saved = 0;
        started = GetSavedInt(kStartedObject, saved) ? saved : 0;
        if (started) ResetBooks();
        patternProgress = 0.0f;
        patternHeight = kPatternTop;
        wipe = 0;
        SetObjectCustomRender(kPatternBack, 1);
        SetObjectCustomRender(kPattern, 1);
    } else if (Is(event, L"a_alpha_effect_knigi_start")) {
        wipe = 1;
    } else if (Is(event, L"a_mg04_start")) {
        ResetBooks();
        started = 1;
        SaveObjectInt(kStartedObject, 1);
    } else if (Is(event, L"a_books_reset")) {
        PutBooksBack();
    }
    return 1;
}

void CLevel_11_MG04::PushBook(SBook& book) {
    kvrgame::CGameCore* core = GetGameCore();
    puzzle::PlaySound(core, L"Utaplivaem_knigu");
    SetObjectVisible(book.pushedName.c_str(), 1, L"", 1);
    SetObjectVisible(book.standingName.c_str(), 0, L"", 0);
    book.pushed = 1;
    // Ranks count from 0: ranks[4] is 0, so book 5 must come first, while book 1 has rank 1 and
    // fails as long as pushedCount is 0.
    if (book.rank != pushedCount) {
        // The count stays; the books go back only on "a_books_reset".
        CBaseLevel::FireEvent(L"a_reset_elapsed", 0, nullptr, -1);
        return;
    }
    if (++pushedCount == kBooks) {
        CBaseLevel::FireEvent(L"a_win_elapsed", 0, nullptr, -1);
        puzzle::PlaySound(core, L"Dver_v_biblioteku");
    }
}

void CLevel_11_MG04::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    cursorPoint = puzzle::CursorPoint(cursor);
    if (started) {
        for (SBook& b : books) {
            // A book that is already down is skipped, so it cannot be counted twice.
            if (b.pushed || !puzzle::Hit(b.triangle, cursorPoint)) continue;
            if (cursor) cursor->SetCursor(kTakeCursor, 0);
            if (puzzle::Button(GetGameCore(), 0, 4)) PushBook(b);
        }
    }
    if (wipe) {
        patternProgress += dt / kWipeSeconds;
        // Half way, after 1.5 seconds, the height is 0.5 * 294 + 0.5 * 129 = 211.5. The step that
        // reaches 1 ends the wipe, and drawing goes back to the base class.
        if (patternProgress < 1.0f)
            patternHeight = (1.0f - patternProgress) * kPatternTop + patternProgress * kPatternBottom;
        else
            wipe = 0;
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_11_MG04::RenderObjectCustom(SBackRenderObject& entry) {
    if (!wipe) return CBaseLevel::RenderObjectCustom(entry);
    // During the wipe the pattern is drawn in the turn of its backing object below, so its own
    // turn must draw nothing.
    if (kvrcore::EqualsNoCase(entry.nameModel, kPattern)) return;
    if (!kvrcore::EqualsNoCase(entry.nameModel, kPatternBack)) return CBaseLevel::RenderObjectCustom(entry);
    kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr;
    if (render) render->SetZEnable(1);
    if (kvrgame::CStaticObject3D* pattern = GetStaticObject(kPattern)) {
        kvrgame::Vec3f position = pattern->GetPosition3D();
        position.y = patternHeight;
        pattern->SetPosition3D(position);
        pattern->RenderTruncateTexture();
    }
    if (entry.object) entry.object->Render();
    if (render) render->SetZEnable(0);
}
