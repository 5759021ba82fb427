/*
 * Runs a game of matching items on two pictures. A click on an open item selects the same index on
 * both sides and plays two marks; when a mark ends, Confirm sends its side flying to the next
 * place in a progress row, and Land finishes the flight. Item states are 0 open, 1 flying and 2
 * found. Progress is saved under the left names only, while landings on the right side raise the
 * found count. Until the start event, or a saved start, sets started, UpdateLevel only runs the
 * base class.
 */
#include "Levels/Level_11_MG03.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <tuple>

#include "KVRCore/DebugLog.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/PuzzleSteps.h"
#include "MiniGame/FramesAnim.h"

namespace {

constexpr int kMarkFrames = 32;
constexpr const wchar_t* kMarkModels = L"Gal_krest.KVRM";
// An item's pulse lasts this long; it lands once past the half and below 0.3.
constexpr float kPulsePeriod = 0.8f;
constexpr float kLandPulse = 0.3f;
constexpr float kFoundAlpha = 0.4f;
constexpr float kOverlay = 0.3f;
constexpr float kPressLift = 10.0f;

} // namespace

using puzzle::Numbered;

CLevel_11_MG03::CLevel_11_MG03(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_11_MG03::~CLevel_11_MG03() {
    firstMark.reset();
    secondMark.reset();
    cross.reset();
    CBaseLevel::Release(0);
}

int CLevel_11_MG03::Init(CBaseEpisod* episode, CBaseBack* parentBack) {
    // The notify name is the key OnGameEvent matches to draw the animation. Both ticks share one
    // name and are drawn together.
    auto makeMark = [&](const wchar_t* base, const wchar_t* notifyName) {
        auto anim = std::make_unique<CFramesAnim>(m_core);
        anim->Load(kMarkFrames, base, kMarkModels);
        anim->SetNotifyName(notifyName);
        return anim;
    };
    firstMark = makeMark(L"galka", L"GALKA");
    // The last frame, index 31, is kept as the picture of the mark while it flies.
    firstMarkFrame = firstMark->GetFrame(kMarkFrames - 1);
    secondMark = makeMark(L"galka", L"GALKA");
    secondMarkFrame = secondMark->GetFrame(kMarkFrames - 1);
    cross = makeMark(L"krestik", L"KREST");
    // The items are cleared before FindObjects fills them; the other way round the triangles and
    // positions just found would be wiped.
    for (SItem* side : {left, right})
        for (SItem& item : std::span(side, kItems)) item = SItem{};
    FindObjects();
    foundCount = 0;
    started = 0;
    return CBaseLevel::Init(episode, parentBack);
}

// Looks up everything by name, with index 0 standing for number 1. A failed lookup leaves the
// field as it was, so the second run on the start event can only add or renew what Init found.
void CLevel_11_MG03::FindObjects() {
    for (int i = 0; i < kItems; ++i) {
        const int n = i + 1;
        for (auto [side, triangle, place, row] :
             {std::tuple{left, L"L_", progress1, L"S_prog1_"}, std::tuple{right, L"R_", progress2, L"S_prog2_"}}) {
            if (kvrgame::CTriangleObject3D* t = puzzle::Triangle(*this, Numbered(triangle, n).c_str())) {
                side[i].triangle = t;
                side[i].position = t->GetPosition3D();
            }
            if (kvrgame::CBaseGeometryObject* o = GetObjectByName(Numbered(row, n).c_str()))
                place[i] = o->GetPosition3D();
        }
    }
    if (kvrgame::CTriangleObject3D* t = puzzle::Triangle(*this, L"pole_l")) leftPicture = t;
    if (kvrgame::CTriangleObject3D* t = puzzle::Triangle(*this, L"pole_r")) rightPicture = t;
    if (kvrgame::CBaseGeometryObject* o = GetObjectByName(L"strelochka")) arrow = o;
}

int CLevel_11_MG03::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        FindObjects();
        selectedLeft = selectedRight = -1;
        started = 0;
        foundCount = 0;
        int found = 0;
        for (int i = 0; i < kItems; ++i) {
            int32_t saved = 0;
            // An item without a saved value counts as open.
            if (!GetSavedInt(Numbered(L"sel_L_", i + 1).c_str(), saved)) saved = 0;
            // Both sides take the one saved state. An item saved as 1, left in mid-flight, flies
            // again from the beginning and lands as usual.
            left[i].state = right[i].state = saved;
            left[i].timer = right[i].timer = 0.0f;
            found += saved == 2;
            SetObjectCustomRender(Numbered(L"sel_L_", i + 1).c_str(), 1);
            SetObjectCustomRender(Numbered(L"sel_R_", i + 1).c_str(), 1);
        }
        SetObjectCustomRender(L"strelochka", 1);
        int32_t value = 0;
        if (GetSavedInt(L"S_back", value)) started = value;
        // Clamped because the count is later used to choose a place and to build names.
        if (GetSavedInt(L"S_kartina", value)) foundCount = std::clamp(value, 0, kItems);
        overPicture = 0;
        // Set when all items were saved as found, so that UpdateLevel does not fire the end event
        // again.
        won = found == kItems ? 1 : 0;
    } else if (kvrcore::EqualsNoCase(event, L"a_start_mg03")) {
        started = 1;
        SaveObjectInt(L"S_back", 1);
    } else if (kvrcore::EqualsNoCase(event, L"a_game_end")) {
        // Sends every item flying once more, whatever its state. If the game is already won, the
        // landings do not fire the end event again, as Win returns at once.
        for (int i = 0; i < kItems; ++i) {
            left[i].state = right[i].state = 1;
            left[i].timer = right[i].timer = 0.0f;
            SetObjectVisible(Numbered(L"sel_L_", i + 1).c_str(), 1, L"", 1);
            SetObjectVisible(Numbered(L"sel_R_", i + 1).c_str(), 1, L"", 1);
        }
    }
    return 1;
}

// Answers 0 outside both pictures, 1 for a miss or an item no longer open, and 2 for a hit.
// UpdateLevel plays the cross for 1 and the two ticks for 2.
int CLevel_11_MG03::HitTestPictures(const Vec3f& point) {
    for (auto [picture, items] : {std::pair{rightPicture, right}, std::pair{leftPicture, left}}) {
        if (!puzzle::Hit(picture, point)) continue;
        for (int i = 0; i < kItems; ++i) {
            if (!puzzle::Hit(items[i].triangle, point)) continue;
            if (items[i].state != 0) return 1;
            // A hit made while earlier marks still play replaces the selection. The item selected
            // before stays at state 0 and can be clicked again.
            selectedLeft = selectedRight = i;
            return 2;
        }
        return 1;
    }
    return 0;
}

int CLevel_11_MG03::IsComplete() const {
    int found = 0;
    for (const SItem& item : left) found += item.state == 2;
    // One less than all, because Confirm asks right after setting its own item to 1: the rest must
    // have landed already. If one of them still flies the answer is no, and the check at the end
    // of UpdateLevel wins the game later.
    return found == kItems - 1;
}

void CLevel_11_MG03::Win() {
    // Win is reached both from Confirm and from the check at the end of UpdateLevel, which holds
    // in every frame once all items have landed; the flag lets the event and sound through once.
    if (won) return;
    won = 1;
    CBaseLevel::FireEvent(L"a_mg03_end", 0, nullptr, -1);
    puzzle::PlaySound(m_core, L"Otkryvaetsya_seif");
}

// Starts the flight of one side from the item's own position. Only the left side saves the state
// and tests for the win.
void CLevel_11_MG03::Confirm(int side) {
    if (side == 0) {
        SItem& item = left[selectedLeft];
        item.state = 1;
        item.timer = 0.0f;
        leftFlying = item.position;
        const std::wstring name = Numbered(L"sel_L_", selectedLeft + 1);
        SetObjectVisible(name.c_str(), 1, L"", 1);
        SaveObjectInt(name.c_str(), 1);
        // Cleared once the name is built; otherwise UpdateLevel would confirm the same item again
        // in the next frame and restart its flight.
        selectedLeft = -1;
        if (IsComplete()) Win();
    } else {
        SItem& item = right[selectedRight];
        item.state = 1;
        item.timer = 0.0f;
        rightFlying = item.position;
        // Both flying marks share this scale, and only the right side resets it.
        flyingScale = {1.0f, 1.0f, 1.0f};
        SetObjectVisible(Numbered(L"sel_R_", selectedRight + 1).c_str(), 1, L"", 1);
        selectedRight = -1;
    }
}

void CLevel_11_MG03::Land(int index, bool rightSide) {
    SItem& item = rightSide ? right[index] : left[index];
    item.state = 2;
    // A left landing changes nothing but the state. The right one also saves the pair, raises the
    // count and fades the next objects of the rows.
    if (!rightSide) return;
    SaveObjectInt(Numbered(L"sel_L_", index + 1).c_str(), 2);
    // "a_game_end" flies found items again: the count stops at the last place.
    foundCount = std::min(foundCount + 1, kItems);
    SaveObjectInt(L"S_kartina", foundCount);
    // The count has just been raised and serves as the number in the name: the first landing makes
    // it 1 and fades "S_prog2_1", which is place 0, where that flight was heading.
    SetObjectVisible(Numbered(L"S_prog2_", foundCount).c_str(), 0, L"alpha-_0.4", 0);
    SetObjectVisible(Numbered(L"S_prog1_", foundCount).c_str(), 0, L"alpha-_0.4", 0);
}

void CLevel_11_MG03::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (!started) {
        CBaseLevel::UpdateLevel(dt, cursor);
        return;
    }
    Vec3f p = puzzle::CursorPoint(cursor);
    if (arrow && leftPicture && rightPicture) {
        const bool onLeft = leftPicture->PickOrthoPointY(p);
        const bool onRight = !onLeft && rightPicture->PickOrthoPointY(p);
        overPicture = onLeft || onRight;
        if (overPicture) {
            const Vec3f at = arrow->GetPosition3D();
            // The arrow copies the cursor into the other picture: shifted by plus kTwinOffset in x
            // from the left one, by minus that from the right one. Its own height y is kept.
            arrow->SetPosition3D({onLeft ? p.x + kTwinOffset : p.x - kTwinOffset, at.y, p.z});
            // Starts the fade only while the arrow is off, so that it is not restarted in every
            // frame the cursor stays over a picture.
            if (!IsObjectEnabled(L"strelochka")) {
                SetObjectVisible(L"strelochka", 1, L"alpha+_0.4", 1);
                arrowShown = 1;
            }
        } else if (arrowShown) {
            SetObjectVisible(L"strelochka", 0, L"alpha-_0.4", 0);
            arrowShown = 0;
        }
    }
    if (firstMark && secondMark && cross && !won && puzzle::IsButton(m_core, 0, 1)) {
        // The hit test and the cross both use the shifted point; the arrow above was placed with
        // the unshifted one.
        p.z += kPressLift;
        const int hit = HitTestPictures(p);
        if (hit == 1) {
            cross->Play(p.x, p.y, p.z);
            puzzle::PlaySound(m_core, L"Krestik");
        } else if (hit == 2) {
            const Vec3f& l = left[selectedLeft].position;
            const Vec3f& r = right[selectedRight].position;
            firstMark->Play(l.x, l.y, l.z);
            secondMark->Play(r.x, r.y, r.z);
            puzzle::PlaySound(m_core, L"Klikaem_po_odinakovym");
        }
    }
    // Advanced before the checks below, so a mark that ends in this frame is confirmed in this
    // frame.
    for (CFramesAnim* anim : {firstMark.get(), secondMark.get(), cross.get()})
        if (anim) anim->Update(dt);
    // A mark that was never played is not playing either; the index of -1 tells the two cases
    // apart.
    if (firstMark && !firstMark->IsPlaying() && selectedLeft >= 0) Confirm(0);
    if (secondMark && !secondMark->IsPlaying() && selectedRight >= 0) Confirm(1);
    for (int i = 0; i < kItems; ++i) {
        // The count can equal kItems, one past the last place, hence the limit. Both places are
        // taken before the sides are handled, so when the right side lands and raises the count,
        // the left side of the same item keeps its target for this frame.
        const Vec3f& place1 = progress1[std::min(foundCount, kItems - 1)];
        const Vec3f& place2 = progress2[std::min(foundCount, kItems - 1)];
        for (bool rightSide : {true, false}) {
            SItem& item = rightSide ? right[i] : left[i];
            if (item.state != 1) continue;
            item.timer += dt;
            const float t = item.timer;
            item.pulse = std::sin(t / kPulsePeriod * std::numbers::pi_v<float>);
            // The pulse is 1 at 0.4 s and falls below 0.3 at about 0.72 s. The half-way test is
            // needed because the pulse is also below 0.3 at the start. After a long frame, such as
            // t = 1.0, the sine is negative and the item lands as well.
            if (t / kPulsePeriod > 0.5f && item.pulse < kLandPulse) Land(i, rightSide);
            if (rightSide) {
                flyingScale = flyingScale * (1.0f - t) + Vec3f(0.5f, 1.0f, 0.5f) * t;
                // The mix uses seconds, not a share of the pulse: at the landing, near 0.72 s, the
                // mark has covered about 72 per cent of the way.
                rightFlying = item.position * (1.0f - t) + place2 * t;
            } else {
                leftFlying = item.position * (1.0f - t) + place1 * t;
            }
        }
    }
    // The last pair confirmed while another still flew completes once every flight has landed.
    int found = 0;
    for (const SItem& item : left) found += item.state == 2;
    if (found == kItems) Win();
    CBaseLevel::UpdateLevel(dt, cursor);
}

// Returns the index counted from 0, or -1 for other names; side is written only on a match.
int CLevel_11_MG03::SelectionIndex(const std::wstring& name, int& side) {
    for (int i = 0; i < kItems; ++i) {
        if (name == Numbered(L"sel_L_", i + 1)) {
            side = 0;
            return i;
        }
        if (name == Numbered(L"sel_R_", i + 1)) {
            side = 1;
            return i;
        }
    }
    return -1;
}

void CLevel_11_MG03::RenderObjectCustom(SBackRenderObject& entry) {
    int side = 0;
    const int index = SelectionIndex(entry.nameModel, side);
    if (index < 0) {
        // The arrow is drawn here and then passed on to the base class like every other entry that
        // is not a selection.
        if (entry.nameModel == L"strelochka" && arrow) arrow->Render();
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    if (!entry.object) return;
    const SItem& item = side ? right[index] : left[index];
    if (item.state == 1) {
        // The selection blinks with the pulse while the last mark frame is drawn at the point
        // UpdateLevel worked out for this side.
        entry.object->SetAlpha(item.pulse);
        if (kvrgame::CStaticObject3D* mark = side ? secondMarkFrame : firstMarkFrame) {
            mark->SetPosition3D(side ? rightFlying : leftFlying);
            mark->SetScale(flyingScale);
            mark->Render();
        }
    } else if (item.state == 2) {
        entry.object->SetAlpha(kFoundAlpha);
    }
    entry.object->SetRender2D(0);
    // The overlay exists only on static models; an object of another kind just gets the plain draw
    // below.
    if (auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(entry.object)) model->RenderAsOverlay(kOverlay);
    entry.object->Render();
}

// The names given to the animations in Init arrive here as requests to draw them. True marks the
// event as handled, and other names go to the base class.
bool CLevel_11_MG03::OnGameEvent(const wchar_t* item, const Vec3f& position) {
    if (item && kvrcore::EqualsNoCase(item, L"GALKA")) {
        if (firstMark) firstMark->Render();
        if (secondMark) secondMark->Render();
        return true;
    }
    if (item && kvrcore::EqualsNoCase(item, L"KREST")) {
        if (cross) cross->Render();
        return true;
    }
    return CBaseLevel::OnGameEvent(item, position);
}
