/*
 * Keeps six figurines on six stands in step with the saved integers and the scene objects. A
 * figurine in hand comes either from the inventory, noted by OnGameEvent and set down by an
 * "a_set_" event, or from a stand, taken and put down by clicks in UpdateLevel; IsCarriedFromStand
 * tells the two apart. Figurine numbers start at 1, with 0 for none, while stands and array
 * indices start at 0. Placing and swapping save the new numbers at once, and the recorded
 * positions are copied to the standing objects before the base class updates.
 */
#include "Levels/Level_13_MG05.h"

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "Levels/PuzzleSteps.h"

namespace {

// Figurine k + 1's home is stand k.
constexpr const wchar_t* kAnimals[CLevel_13_MG05::kFigurines] = {L"Krokodil", L"Slon",    L"Jaba",
                                                                  L"Drakon",   L"Kenguru", L"Pingvin"};
// "a_set_01" ... "a_set_06" name these stands.
constexpr int kSetStands[CLevel_13_MG05::kFigurines] = {0, 2, 1, 5, 3, 4};
// The last stand needs no test: with figurines 1 to 5 on their own stands, it can hold only
// figurine 6 or nothing.
constexpr int kTestedStands = 5;

std::wstring Item(int figurine) {
    return std::wstring(L"B13") + kAnimals[figurine - 1];
}

} // namespace

CLevel_13_MG05::CLevel_13_MG05(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int i = 0; i < kFigurines; ++i) {
        figurines[i].standing = std::wstring(L"S_") + kAnimals[i] + L"Stoit";
        figurines[i].cursorObject = std::wstring(L"S_") + kAnimals[i] + L"Kursor";
    }
}

CLevel_13_MG05::~CLevel_13_MG05() {
    CBaseLevel::Release(0);
}

void CLevel_13_MG05::FindTriangles() {
    for (int k = 0; k < kFigurines; ++k)
        stands[k].triangle = puzzle::Triangle(*this, (L"TFP_" + Item(k + 1)).c_str());
}

void CLevel_13_MG05::TakePositions() {
    // Read once only, because PlaceStandingObjects later moves these same objects and a second
    // reading would take swapped places for the stands' own. If an object is missing the flag
    // stays 0, and the next call starts again from the first stand.
    if (positionsTaken) return;
    for (int k = 0; k < kFigurines; ++k) {
        kvrgame::CBaseGeometryObject* standing = GetObjectByName(figurines[k].standing.c_str());
        if (!standing) return;
        stands[k].position = standing->GetPosition3D();
        figurines[k].position = stands[k].position;
    }
    positionsTaken = 1;
}

int CLevel_13_MG05::Init(CBaseEpisod* episode, CBaseBack* parentBack) {
    FindTriangles();
    TakePositions();
    heldCursorObject = nullptr;
    return CBaseLevel::Init(episode, parentBack);
}

int CLevel_13_MG05::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    const std::wstring name = event;
    if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        FindTriangles();
        // The stand positions come from the scene data once per run, as soon as the objects exist.
        TakePositions();
        heldFigurine = 0;
        heldCursorObject = nullptr;
        originStand = -1;
        int32_t value = 0;
        if (GetSavedInt(L"Back_13_minigame", value)) active = value;
        for (SFigurine& f : figurines) SetObjectVisible(f.cursorObject.c_str(), 0, L"", 0);
        for (int k = 0; k < kFigurines; ++k) {
            int32_t f = 0;
            stands[k].figurine = 0;
            // A stand with no saved number, or one outside 1 to 6, stays empty. A 4 saved under
            // "S_SlonStoit" puts figurine 4, Drakon, on stand 1.
            if (!GetSavedInt(figurines[k].standing.c_str(), f) || f <= 0 || f > kFigurines) continue;
            figurines[f - 1].position = stands[k].position;
            stands[k].figurine = f;
            SetObjectVisible(figurines[f - 1].standing.c_str(), 1, L"", 1);
        }
        // The saved flag stays 1 after the win: a board already solved is done, or a swap there would win again.
        if (active && IsSolved()) active = 0;
    } else if (name.size() == 8 && kvrcore::EqualsNoCase(name.substr(0, 6), L"a_set_")) {
        // "a_set_03" gives 0 * 10 + 3 = 3, and kSetStands[2] sends the figurine to stand 1.
        const int n = (name[6] - L'0') * 10 + (name[7] - L'0');
        if (n >= 1 && n <= kFigurines) PlaceFromInventory(kSetStands[n - 1]);
    } else if (kvrcore::EqualsNoCase(name, L"a_start_anim")) {
        // The press that set the last figurine (and so started the game) must not also take it up.
        startPressGone = 1;
        active = 1;
        SaveObjectInt(L"Back_13_minigame", 1);
        // The figurines may already stand right when the game starts, and then it is won without a
        // move.
        CheckFigurines();
    }
    return 1;
}

void CLevel_13_MG05::PlaceFromInventory(int stand) {
    // Only an inventory figurine: one carried from a stand still stands on its origin.
    if (heldFigurine <= 0 || IsCarriedFromStand()) return;
    SStand& s = stands[stand];
    if (s.figurine > 0) {
        KVR_LOG_WARNING(L"Figurine %d put on stand %d that holds %d; ignored", heldFigurine, stand, s.figurine);
        return;
    }
    const int f = heldFigurine;
    figurines[f - 1].position = s.position;
    SetObjectVisible(figurines[f - 1].standing.c_str(), 1, L"alpha1+", 1);
    // Two names are in play here: this event and the saved integer belong to the stand's home
    // figurine, the inventory removal to the one placed. Figurine 4 on stand 1 fires
    // "a_del_B13Slon", saves 4 under "S_SlonStoit" and removes "B13Drakon".
    CBaseLevel::FireEvent((L"a_del_" + Item(stand + 1)).c_str(), 0, nullptr, -1);
    SaveObjectInt(figurines[stand].standing.c_str(), f);
    s.figurine = f;
    RemoveInventoryFigurine(f);
    heldFigurine = 0;
}

void CLevel_13_MG05::RemoveInventoryFigurine(int figurine) {
    if (figurine < 1 || figurine > kFigurines) return;
    CBaseLevel::FireEvent((L"a_delpredmet_" + Item(figurine)).c_str(), 0, nullptr, -1);
}

bool CLevel_13_MG05::IsSolved() const {
    for (int k = 0; k < kTestedStands; ++k)
        if (stands[k].figurine != k + 1) return false;
    return true;
}

int CLevel_13_MG05::CheckFigurines() {
    if (!IsSolved()) return 0;
    active = 0;
    CBaseLevel::FireEvent(L"a_end_anim", 0, nullptr, -1);
    return 1;
}

// The stand's record and saved number keep the figurine while it is carried, so letting go of it
// in OnNamedEvent has nothing to restore there.
void CLevel_13_MG05::TakeFromStand(int stand) {
    const int b = stands[stand].figurine;
    if (b <= 0) return;
    heldFigurine = b;
    originStand = stand;
    SetObjectVisible(figurines[b - 1].standing.c_str(), 0, L"alpha-_0.2", 0);
    SetObjectVisible(figurines[b - 1].cursorObject.c_str(), 1, L"alpha+_0.2", 1);
    heldCursorObject = GetObjectByName(figurines[b - 1].cursorObject.c_str());
}

void CLevel_13_MG05::PutDown(int stand) {
    const int h = heldFigurine;
    const int b = stands[stand].figurine;
    // The figurine on the target stand, or 0 for none, goes to the origin. If figurine 2 from
    // stand 0 lands on figurine 1 at stand 1, stand 0 gets 1 and stand 1 gets 2. Back on its own
    // stand, b equals h and both writes store the same number.
    stands[originStand].figurine = b;
    figurines[h - 1].position = stands[stand].position;
    if (b > 0) figurines[b - 1].position = stands[originStand].position;
    stands[stand].figurine = h;
    SetObjectVisible(figurines[h - 1].standing.c_str(), 1, L"alpha+_0.2", 1);
    SetObjectVisible(figurines[h - 1].cursorObject.c_str(), 0, L"alpha-_0.2", 0);
    SaveObjectInt(figurines[originStand].standing.c_str(), b);
    SaveObjectInt(figurines[stand].standing.c_str(), h);
    heldFigurine = 0;
    heldCursorObject = nullptr;
    originStand = -1;
    CheckFigurines();
    if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(0);
}

void CLevel_13_MG05::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    const puzzle::Vec3f p = puzzle::CursorPoint(cursor);
    const bool pressCounts = !startPressGone;
    startPressGone = 0;
    // PutDown can win and clear active in the middle of the loop, so it is tested again for each
    // stand.
    for (int k = 0; active && k < kFigurines; ++k) {
        if (!puzzle::Hit(stands[k].triangle, p)) continue;
        if (heldFigurine == 0 && cursor) cursor->SetCursor(3, 0);
        if (!pressCounts || !puzzle::IsButton(m_core, 0, 1)) continue;
        if (heldFigurine == 0) {
            puzzle::PlaySound(m_core, L"Vytyagivaem_figurku");
            TakeFromStand(k);
        } else if (IsCarriedFromStand()) {
            puzzle::PlaySound(m_core, L"Vstavlyaem_figurku");
            PutDown(k);
        }
    }
    if (IsCarriedFromStand() && cursor) {
        // "ANIMAL" is the item name by which OnGameEvent moves the carried object and OnNamedEvent
        // lets it go.
        if (CGamePanel* panel = GetGamePanel()) panel->TakeItemToCursor(L"ANIMAL", nullptr);
        cursor->SetCursor(2, 0);
    }
    PlaceStandingObjects();
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_13_MG05::PlaceStandingObjects() {
    for (const SFigurine& f : figurines)
        if (kvrgame::CBaseGeometryObject* o = GetObjectByName(f.standing.c_str())) o->SetPosition3D(f.position);
}

long CLevel_13_MG05::UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor) {
    PlaceStandingObjects();
    return CBaseLevel::UpdateSceneObjects(dt, cursor);
}

bool CLevel_13_MG05::OnGameEvent(const wchar_t* item, const Vec3f& position) {
    if (!item) return CBaseLevel::OnGameEvent(item, position);
    if (kvrcore::EqualsNoCase(item, L"ANIMAL") && heldCursorObject) {
        heldCursorObject->SetPosition3D(position);
        return true;
    }
    // While a figurine is carried from a stand, an inventory name must not replace heldFigurine,
    // or PutDown would set the wrong figurine down and still empty the old origin.
    for (int f = 1; f <= kFigurines && !IsCarriedFromStand(); ++f)
        if (kvrcore::EqualsNoCase(item, Item(f))) heldFigurine = f;
    return CBaseLevel::OnGameEvent(item, position);
}

bool CLevel_13_MG05::OnNamedEvent(const wchar_t* item) {
    if (item && kvrcore::EqualsNoCase(item, L"ANIMAL") && IsCarriedFromStand() &&
        puzzle::IsButton(m_core, 1, 1)) {
        const SFigurine& f = figurines[heldFigurine - 1];
        // Letting go only swaps the two objects' visibility and clears the hand; the figurine
        // reappears on its origin stand, at the position its record still holds.
        SetObjectVisible(f.cursorObject.c_str(), 0, L"alpha-_0.2", 0);
        SetObjectVisible(f.standing.c_str(), 1, L"alpha+_0.2", 1);
        heldFigurine = 0;
        heldCursorObject = nullptr;
        originStand = -1;
    } else if (item && !IsCarriedFromStand()) {
        // An inventory figurine dropped back to the panel is no longer in hand.
        for (int f = 1; f <= kFigurines; ++f)
            if (kvrcore::EqualsNoCase(item, Item(f)) && heldFigurine == f) heldFigurine = 0;
    }
    return CBaseLevel::OnNamedEvent(item);
}
