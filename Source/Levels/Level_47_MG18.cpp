/*
 * Exchanges books in pairs within a shelf and watches for each one to return to its recorded home.
 * StartBoard binds the objects, records the homes and scrambles positions, while a book keeps its
 * index wherever it stands. StepBook turns clicks into a first and second choice per shelf,
 * UpdateLevel turns a full pair into two crossing slides, and HomeCount reads the outcome from the
 * positions. StartBoard clears started, so the minigame event has to come after the start event.
 */
#include "Levels/Level_47_MG18.h"

#include <algorithm>

#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"
#include "Objects/MoveQueue.h"

namespace {

// Book object, sign object and pick triangle of each book by shelf and index.
const wchar_t* const kNames[CLevel_47_MG18::kShelves][CLevel_47_MG18::kBooks][3] = {
    {{L"S_KnigaOven", L"S_Oven", L"T_KnigaOven"},
     {L"S_KnigaTelec", L"S_Telec", L"T_KnigaTelec"},
     {L"S_KnigaBliznecu", L"S_Bliznecu", L"T_KnigaBliznecu"},
     {L"S_KnigaKrab", L"S_Krab", L"T_KnigaKrab"},
     {L"S_KnigaLion", L"S_Lion", L"T_KnigaLion"},
     {L"S_KnigaDeva", L"S_Deva", L"T_KnigaDeva"}},
    {{L"S_KnigaVesu", L"S_Vesu", L"T_KnigaVesu"},
     {L"S_KnigaSkorp", L"S_Skorp", L"T_KnigaSkorp"},
     {L"S_KnigaStrelec", L"S_Strelec", L"T_KnigaStrelec"},
     {L"S_KnigaKozerog", L"S_Kozerog", L"T_KnigaKozerog"},
     {L"S_KnigaVodoley", L"S_Vodoley", L"T_KnigaVodoley"},
     {L"S_KnigaRubu", L"S_Rubu", L"T_KnigaRubu"}}};

const wchar_t* const kShowEvent[CLevel_47_MG18::kShelves] = {L"a_b47mg18_show_effect_books_up",
                                                             L"a_b47mg18_show_effect_books_dn"};
const wchar_t* const kHideEvent[CLevel_47_MG18::kShelves] = {L"a_b47mg18_hide_effect_books_up",
                                                             L"a_b47mg18_hide_effect_books_dn"};
const wchar_t* const kBoard = L"S_Back";

} // namespace

CLevel_47_MG18::Vec3f CLevel_47_MG18::SBook::Position() const {
    if (book) return book->GetPosition3D();
    if (sign) return sign->GetPosition3D();
    return {0.0f, 0.0f, 0.0f};
}

void CLevel_47_MG18::SBook::MoveTo(const Vec3f& at) const {
    if (book) book->SetPosition3D(at);
    if (sign) sign->SetPosition3D(at);
    if (triangle) triangle->SetPosition3D(at);
}

bool CLevel_47_MG18::SBook::IsHome() const {
    return (Position() - home).Length() < kHomeTolerance;
}

// slide is both the progress and the running flag: 0 means at rest, so it starts slightly above 0.
// The slide begins at the present position, so restarting one midway causes no jump.
void CLevel_47_MG18::SBook::StartSlide(const Vec3f& to) {
    slide = 0.001f;
    slideFrom = Position();
    slideTo = to;
}

CLevel_47_MG18::CLevel_47_MG18(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_47_MG18::~CLevel_47_MG18() {
    CBaseLevel::Release(0);
}

void CLevel_47_MG18::SwapBooks(int shelf, int a, int b) {
    SBook& first = books[shelf][a];
    SBook& second = books[shelf][b];
    const Vec3f at = first.Position();
    first.MoveTo(second.Position());
    second.MoveTo(at);
}

// Dropping the choices lets a pulled-out book shrink back and leaves no half-made pair. The slides
// advance in StepBook, so they need started and a cursor; completion then follows from the usual
// home count in UpdateLevel.
void CLevel_47_MG18::SendAllHome() {
    if (complete) return;
    for (int s = 0; s < kShelves; ++s) {
        firstChoice[s] = secondChoice[s] = -1;
        for (SBook& b : books[s]) b.StartSlide(b.home);
    }
}

int CLevel_47_MG18::HomeCount(int shelf) const {
    int n = 0;
    for (const SBook& b : books[shelf]) n += b.IsHome() ? 1 : 0;
    return n;
}

void CLevel_47_MG18::StartBoard() {
    SetObjectCustomRender(kBoard, 1);
    board = GetObjectByName(kBoard);
    for (int s = 0; s < kShelves; ++s)
        for (int i = 0; i < kBooks; ++i) {
            SBook& b = books[s][i];
            b.index = i;
            b.book = GetStaticObject(kNames[s][i][0]);
            b.sign = GetStaticObject(kNames[s][i][1]);
            if (auto* t = puzzle::FindTriangle(*this, kNames[s][i][2])) b.triangle = t;
            // A slide still running from the last visit would carry its old target into this scramble and
            // stack two books: the start reset has put every book back already.
            b.slide = 0.0f;
            // Taken before the swaps below, so home is the unscrambled position.
            b.home = b.Position();
        }
    for (int s = 0; s < kShelves; ++s) {
        firstChoice[s] = secondChoice[s] = -1;
        lit[s] = 0;
    }
    started = 0;
    complete = 0;
    // The two swaps on a shelf share a book, which makes a ring of three. On the upper shelf book
    // 0 ends at the home of 5, book 5 at that of 3 and book 3 at that of 0; on the lower shelf 2
    // goes to 5, 5 to 1 and 1 to 2.
    SwapBooks(0, 0, 5);
    SwapBooks(0, 5, 3);
    SwapBooks(1, 2, 5);
    SwapBooks(1, 5, 1);
}

int CLevel_47_MG18::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    using kvrcore::EqualsNoCase;
    if (EqualsNoCase(event, L"a_back_start")) {
        StartBoard();
    } else if (EqualsNoCase(event, L"a_skip")) {
        SendAllHome();
    } else if (EqualsNoCase(event, L"a_start_minigame_b47mg18")) {
        started = 1;
        leoPlaced = 1;
        scorpioPlaced = 1;
    } else if (EqualsNoCase(event, L"del_push_B47KnigaLev") || EqualsNoCase(event, L"a_b47mg18_book_lion_pushed")) {
        leoPlaced = 1;
    } else if (EqualsNoCase(event, L"a_b47mg18_book_lion_not_pushed")) {
        leoPlaced = 0;
    } else if (EqualsNoCase(event, L"del_push_B47KnigaScorp") ||
               EqualsNoCase(event, L"a_b47mg18_book_scorpion_pushed")) {
        scorpioPlaced = 1;
    } else if (EqualsNoCase(event, L"a_b47mg18_book_scorpion_not_pushed")) {
        scorpioPlaced = 0;
    }
    return 1;
}

int CLevel_47_MG18::StepBook(SBook& book, float dt, kvrgame::CMouseCursor* cursor, int& first, int& second,
                             int shelfLit) {
    kvrgame::CGameCore* core = GetGameCore();
    // A lit shelf and a sliding book ignore the mouse. A chosen book is therefore at rest, and its
    // position can serve as the exact target of the other one.
    if (!shelfLit && book.slide <= 0.0f && puzzle::Hit(book.triangle, puzzle::CursorPoint(cursor))) {
        if (puzzle::Button(core, 0, 4)) {
            // With book 2 chosen, another click on 2 puts it back, while a click on 4 fills second
            // and UpdateLevel starts the exchange in the same frame.
            if (first < 0) {
                first = book.index;
                puzzle::PlaySound(core, L"Vydvigaem_knigu");
            } else if (first == book.index) {
                first = -1;
                puzzle::PlaySound(core, L"Zadvigaem_knigu");
            } else if (second < 0) {
                second = book.index;
                puzzle::PlaySound(core, L"Obmenivaem_dve_knigi");
            }
            // Skips this book's animation for the frame and, since the caller stops, that of the
            // later books on the shelf. One click thus changes the choice once.
            return 0;
        }
        book.hovered = 1;
    } else {
        book.hovered = 0;
    }
    // pullOut moves between 1 and 1.1 at 1.5 per second, about 0.07 s each way. The lower limit
    // gives exactly 1.0 at rest, which RenderObjectCustom needs to tell resting books from moving
    // ones.
    if (first == book.index)
        book.pullOut = std::min(kPullOut, book.pullOut + kPullRate * dt);
    else
        book.pullOut = std::max(1.0f, book.pullOut - kPullRate * dt);
    book.glow = std::clamp(book.glow + (book.hovered ? kGlowRate : -kGlowRate) * dt, 0.0f, 1.0f);
    if (book.slide > 0.0f) {
        book.slide += kSlideRate * dt;
        // A slide lasts about a sixth of a second. Its end sets slideTo itself and not an eased
        // value, so no rounding error builds up over many exchanges.
        if (book.slide >= 1.0f) {
            book.slide = 0.0f;
            book.MoveTo(book.slideTo);
        } else {
            const float e = CMoveQueue::CosEase(book.slide);
            book.MoveTo(book.slideTo * e + book.slideFrom * (1.0f - e));
        }
    }
    return 1;
}

void CLevel_47_MG18::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (cursor && GetGameCore() && started) {
        for (int s = 0; s < kShelves; ++s)
            for (SBook& b : books[s])
                if (!StepBook(b, dt, cursor, firstChoice[s], secondChoice[s], lit[s])) break;
        for (int s = 0; s < kShelves; ++s) {
            const int a = firstChoice[s], b = secondChoice[s];
            if (a < 0 || b < 0) continue;
            SBook& one = books[s][a];
            SBook& other = books[s][b];
            // StartSlide moves nothing yet, so both targets are the places the books hold now.
            // Clearing the choices at once frees the shelf for a new pair and lets both books
            // shrink while they slide.
            const Vec3f at = one.Position();
            one.StartSlide(other.Position());
            other.StartSlide(at);
            firstChoice[s] = secondChoice[s] = -1;
        }
    }
    if (started && !complete) {
        int home[kShelves] = {};
        for (int s = 0; s < kShelves; ++s) {
            home[s] = HomeCount(s);
            // lit remembers the last state, so the show and hide events run on a change and not in
            // every frame.
            if (home[s] == kBooks && !lit[s]) {
                lit[s] = 1;
                CBaseLevel::FireEvent(kShowEvent[s], 0, nullptr, -1);
            } else if (home[s] < kBooks && lit[s]) {
                lit[s] = 0;
                CBaseLevel::FireEvent(kHideEvent[s], 0, nullptr, -1);
            }
        }
        // complete stays set until the next start event, which keeps this event single and makes
        // SendAllHome do nothing.
        if (home[0] == kBooks && home[1] == kBooks) {
            complete = 1;
            CBaseLevel::FireEvent(L"a_b47mg18_complete", 0, nullptr, -1);
            puzzle::PlaySound(GetGameCore(), L"Knigi_zasvetilis");
        }
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_47_MG18::DrawBook(const SBook& book) {
    if (book.book) {
        // Pulling out is shown as growth in X and Z by up to 10 percent, the same for book and
        // sign so that they stay matched.
        book.book->SetScaleX(book.pullOut);
        book.book->SetScaleZ(book.pullOut);
        book.book->Render();
        book.book->RenderAsOverlay(book.glow);
    }
    if (book.sign) {
        book.sign->SetScaleX(book.pullOut);
        book.sign->SetScaleZ(book.pullOut);
        book.sign->Render();
    }
}

void CLevel_47_MG18::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kBoard)) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    if (board) board->Render();
    const auto moving = [](const SBook& b) { return b.slide > 0.0f || b.pullOut > 1.0f; };
    for (int i = 0; i < kBooks; ++i) {
        const SBook& up = books[0][i];
        const SBook& down = books[1][i];
        if ((i != kLeo || leoPlaced) && !moving(up)) DrawBook(up);
        if ((i != kScorpio || scorpioPlaced) && !moving(down)) DrawBook(down);
    }
    // Sliding or enlarged books come last, so they pass over the resting ones of both shelves.
    for (int i = 0; i < kBooks; ++i)
        for (int s = 0; s < kShelves; ++s)
            if (moving(books[s][i])) DrawBook(books[s][i]);
}
