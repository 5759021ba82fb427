/*
 * Runs a weighing puzzle on a balance with two bowls. The start event finds the scene objects,
 * records how they lie relative to each other and decides which pebbles are on the shelves.
 * UpdateGame then turns the beam, places what hangs from it, handles clicks and moves, and sums
 * the weights last, so a new angle shows in the following step. The pebble states tie input,
 * weighing and drawing together, and RenderBalance draws from them.
 */
#include "Levels/Level_16_MG06.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Levels/PuzzleSteps.h"
#include "Profiles/PlayerProfile.h"

namespace {

struct SPebbleRow {
    const wchar_t* shelf;
    const wchar_t* bowl;
    float weight;
};
// A row's index is the pebble's number everywhere: 0 to 5 belong to the left bowl, 6 to 11 to the
// right. Without the four out of play, 5, 7, 9, 11 stand against 6, 8, 11, 13. One balance is 5 +
// 9 = 14 on the left, base weight included, against 6 + 8 = 14.
constexpr SPebbleRow kPebbleRows[CLevel_16_MG06::kPebbles] = {
    {L"B1_6", L"B2_6", 5},   {L"B1_5", L"B2_5", 7},   {L"B1_4", L"B2_4", 9},  {L"B1_3", L"B2_3", 11},
    {L"B1_2", L"B2_2", 200}, {L"B1_1", L"B2_1", 250}, {L"W1_6", L"W2_6", 6},  {L"W1_5", L"W2_5", 8},
    {L"W1_4", L"W2_4", 11},  {L"W1_3", L"W2_3", 13},  {L"W1_2", L"W2_2", 250}, {L"W1_1", L"W2_1", 50},
};
constexpr int kOutOfPlay[] = {4, 5, 10, 11};
constexpr int kBlackCount = 6;
constexpr const wchar_t* kHangingNames[CLevel_16_MG06::kHangings] = {L"mebel_1", L"mebel_2", L"mebel_3",
                                                                     L"mebel_4"};
// Hangings 0 and 2 ("mebel_1", "mebel_3") follow the left bowl.
constexpr bool HangsLeft(int h) {
    return h % 2 == 0;
}
// Drawing order of the hangings: "mebel_1", "mebel_3", "mebel_2", "mebel_4".
constexpr int kHangingOrder[CLevel_16_MG06::kHangings] = {0, 2, 1, 3};

// The left side weighs this much when empty, so two empty bowls stand at 5 against 0 and cannot
// win.
constexpr float kLeftBase = 5.0f;
constexpr float kTilt = 0.1f;
constexpr float kStiffness = 5.0f;
constexpr float kRest = 0.01f;
constexpr float kSettleTime = 0.1f;
constexpr float kSettled = -1000.0f;
constexpr float kMoveSpeed = 4.0f;
constexpr float kArc = 1200.0f;

} // namespace

CLevel_16_MG06::CLevel_16_MG06(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int i = 0; i < kPebbles; ++i) {
        pebbles[i].black = i < kBlackCount ? 1 : 0;
        pebbles[i].weight = kPebbleRows[i].weight;
    }
}

CLevel_16_MG06::~CLevel_16_MG06() {
    CBaseLevel::Release(0);
}

void CLevel_16_MG06::PutOutOfPlay() {
    for (int i : kOutOfPlay) pebbles[i].state = 10;
}

void CLevel_16_MG06::FindObjects() {
    back = GetObjectByName(L"S_back");
    beam = GetObjectByName(L"perekladina");
    centre = GetObjectByName(L"centr");
    rightBowl = GetObjectByName(L"chasha_right");
    leftBowl = GetObjectByName(L"chasha_left");
    for (int h = 0; h < kHangings; ++h) hangings[h] = GetObjectByName(kHangingNames[h]);
    for (int i = 0; i < kPebbles; ++i) {
        SPebble& p = pebbles[i];
        const std::wstring shelf = kPebbleRows[i].shelf, bowl = kPebbleRows[i].bowl;
        p.shelfObject = GetObjectByName(shelf.c_str());
        p.bowlObject = GetObjectByName(bowl.c_str());
        p.shelfSelection = GetObjectByName((L"sel_" + shelf).c_str());
        p.bowlSelection = GetObjectByName((L"sel_" + bowl).c_str());
        p.shelfTriangle = puzzle::Triangle(*this, (L"T_" + shelf).c_str());
        p.bowlTriangle = puzzle::Triangle(*this, (L"T_" + bowl).c_str());
        p.weight = kPebbleRows[i].weight;
    }
}

int CLevel_16_MG06::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        settleTimer = 0.0f;
        won = 0;
        SetObjectCustomRender(L"S_back", 1);
        // These parts are switched off as scene objects because RenderBalance draws them through
        // their pointers.
        for (const wchar_t* name : {L"perekladina", L"centr", L"chasha_right", L"chasha_left"})
            SetObjectEnabled(name, 0);
        for (const wchar_t* name : kHangingNames) SetObjectEnabled(name, 0);
        for (const SPebbleRow& row : kPebbleRows)
            for (const std::wstring& name : {std::wstring(row.shelf), std::wstring(row.bowl),
                                             L"sel_" + std::wstring(row.shelf), L"sel_" + std::wstring(row.bowl)})
                SetObjectEnabled(name.c_str(), 0);
        FindObjects();
        std::vector<kvrgame::CBaseGeometryObject*> flat = {beam, rightBowl, leftBowl};
        for (kvrgame::CBaseGeometryObject* h : hangings) flat.push_back(h);
        for (const SPebble& p : pebbles)
            for (kvrgame::CBaseGeometryObject* o : {p.shelfObject, p.bowlObject, p.shelfSelection, p.bowlSelection})
                flat.push_back(o);
        for (kvrgame::CBaseGeometryObject* o : flat)
            if (o) o->SetRender2D(0);
        // Offsets are measured from where the objects stand now; each step adds them to the bowl's
        // new position. Pebbles begin absent, and a saved state of 3 below puts a colour on its
        // shelf.
        for (SPebble& p : pebbles) {
            kvrgame::CBaseGeometryObject* bowl = p.black ? leftBowl : rightBowl;
            if (p.bowlObject && bowl) p.bowlOffset = p.bowlObject->GetPosition3D() - bowl->GetPosition3D();
            p.state = 10;
            p.hover = 0;
            p.progress = 0.0f;
        }
        for (int h = 0; h < kHangings; ++h) {
            kvrgame::CBaseGeometryObject* bowl = HangsLeft(h) ? leftBowl : rightBowl;
            if (hangings[h] && bowl) hangingOffsets[h] = hangings[h]->GetPosition3D() - bowl->GetPosition3D();
        }
        if (beam && rightBowl) rightOffset = rightBowl->GetPosition3D() - beam->GetPosition3D();
        if (beam && leftBowl) leftOffset = leftBowl->GetPosition3D() - beam->GetPosition3D();
        if (g_logicSave.GetListItemState(L"push", L"B16KamniChernie") == 3)
            for (int i = 0; i < kBlackCount; ++i) pebbles[i].state = 0;
        if (g_logicSave.GetListItemState(L"push", L"B16KamniBelie") == 3)
            for (int i = kBlackCount; i < kPebbles; ++i) pebbles[i].state = 0;
        // Must follow the two loops above, which also put pebbles 4, 5, 10 and 11 on the shelf.
        PutOutOfPlay();
    } else if (kvrcore::EqualsNoCase(event, L"a_push_White") || kvrcore::EqualsNoCase(event, L"a_push_Black")) {
        const int first = kvrcore::EqualsNoCase(event, L"a_push_White") ? kBlackCount : 0;
        // The usable pebbles are the first four rows of a colour, 0 to 3 or 6 to 9, and they skip
        // the arc. With both colours in, the sides weigh 5 + 32 = 37 and 38, so the right one
        // sinks the balance.
        for (int i = first; i < first + 4; ++i) pebbles[i].state = -1;
        PutOutOfPlay();
    }
    return 1;
}

// The size of the difference does not matter beyond the threshold: 37 against 38 gives 0.1, 14
// against 14 gives 0, and 5 against 0 gives -0.1.
float CLevel_16_MG06::TargetAngle(float leftSide, float rightSide) {
    if (std::fabs(leftSide - rightSide) < kTilt) return 0.0f;
    return rightSide > leftSide ? kTilt : -kTilt;
}

void CLevel_16_MG06::UpdateGame(float dt, kvrgame::CMouseCursor* cursor) {
    const puzzle::Vec3f point = puzzle::CursorPoint(cursor);
    if (beam) {
        // d and a are perpendicular unit axes that turn with the beam; at angle 0 they are z and
        // x. The bowl offsets are rebuilt along them without their y part. At angle 0.1 an x
        // offset of 100 shifts z by about -10, and one of -100 by about 10.
        const Vec3f d(std::sin(angle), 0.0f, std::cos(angle));
        const Vec3f a(std::cos(angle), 0.0f, -std::sin(angle));
        beam->SetDirection3D(d);
        const Vec3f at = beam->GetPosition3D();
        if (rightBowl) rightBowl->SetPosition3D(at + a * rightOffset.x + d * rightOffset.z);
        if (leftBowl) leftBowl->SetPosition3D(at + a * leftOffset.x + d * leftOffset.z);
    }
    for (int h = 0; h < kHangings; ++h) {
        kvrgame::CBaseGeometryObject* bowl = HangsLeft(h) ? leftBowl : rightBowl;
        if (hangings[h] && bowl) hangings[h]->SetPosition3D(bowl->GetPosition3D() + hangingOffsets[h]);
    }
    int hovered = -1;
    for (int i = 0; i < kPebbles; ++i) {
        SPebble& p = pebbles[i];
        p.hover = 0;
        if (p.state == 0 && puzzle::Hit(p.shelfTriangle, point)) hovered = i;
        if (kvrgame::CBaseGeometryObject* bowl = p.black ? leftBowl : rightBowl) {
            const Vec3f at = bowl->GetPosition3D() + p.bowlOffset;
            if (p.bowlObject) p.bowlObject->SetPosition3D(at);
            if (p.bowlTriangle) p.bowlTriangle->SetPosition3D(at);
        }
        // Tested after the triangle has moved with its bowl, so the click area matches this step's
        // position.
        if (p.state == 2 && puzzle::Hit(p.bowlTriangle, point)) hovered = i;
    }
    // Counting down lets the lowest-numbered pebble in a bowl win, even over a shelf pebble found
    // above. If 1 and 3 are both hit, the first loop ends on 3 and this one on 1.
    for (int i = kPebbles - 1; i >= 0; --i)
        if (pebbles[i].state == 2 && puzzle::Hit(pebbles[i].bowlTriangle, point)) hovered = i;
    if (hovered >= 0 && !won) {
        SPebble& p = pebbles[hovered];
        p.hover = 1;
        if (puzzle::IsButton(m_core, 0, 1)) {
            p.progress = 0.0f;
            if (p.state == 0) {
                p.state = 1;
                puzzle::PlaySound(m_core, L"Kamushek_v_chashu");
            } else {
                p.state = 3;
                puzzle::PlaySound(m_core, L"Kamushek_na_polku");
            }
        }
    }
    for (SPebble& p : pebbles) {
        if (p.state != 1 && p.state != 3) continue;
        p.progress += kMoveSpeed * dt;
        // At speed 4 a move takes a quarter of a second. The state changes before the position is
        // worked out, which is why the formula below also accepts state 2 as a move to the bowl.
        if (p.progress > 1.0f) p.state = p.state == 1 ? 2 : 0;
        if (!p.shelfObject || !p.bowlObject) continue;
        const float t = p.progress;
        const Vec3f shelf = p.shelfObject->GetPosition3D(), bowl = p.bowlObject->GetPosition3D();
        p.moving = p.state == 1 || p.state == 2 ? shelf * (1.0f - t) + bowl * t : shelf * t + bowl * (1.0f - t);
        // The lift is 0 at both ends of the path and peaks at 1200 * 0.25 = 300 halfway.
        p.moving.z += kArc * t * (1.0f - t);
    }
    leftWeight = kLeftBase;
    rightWeight = 0.0f;
    // A pebble leaving its bowl stops weighing at the click, while one on its way in weighs from
    // its landing.
    for (const SPebble& p : pebbles)
        if (p.state == 2) (p.black ? leftWeight : rightWeight) += p.weight;
    target = TargetAngle(leftWeight, rightWeight);
    // The new velocity, not the old one, moves the angle. From rest at 0 with target -0.1 the
    // acceleration is -0.5; a dt of 0.02 gives velocity -0.01 and angle -0.0002.
    const float accel = -kStiffness * (angle - target) - velocity;
    velocity += accel * dt;
    angle += velocity * dt;
    // Comes after the weighing, so a pebble put in by an event weighs and can be clicked from the
    // next step on.
    for (SPebble& p : pebbles)
        if (p.state == -1) p.state = 2;
    // A small angle is not enough, since the beam swings through 0 on its way to either side; it
    // must also be slow and the weights equal.
    if (!won && std::fabs(angle) < kRest && std::fabs(velocity) < kRest && std::fabs(leftWeight - rightWeight) < kRest) {
        settleTimer += dt;
        if (settleTimer > kSettleTime) {
            won = 1;
            CBaseLevel::FireEvent(L"a_and", 0, nullptr, -1);
            settleTimer = kSettled;
        }
    }
}

void CLevel_16_MG06::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateGame(dt, cursor);
    CBaseLevel::UpdateLevel(dt, cursor);
}

long CLevel_16_MG06::UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateGame(dt, cursor);
    return CBaseLevel::UpdateSceneObjects(dt, cursor);
}

void CLevel_16_MG06::RenderObjectCustom(SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, L"S_back"))
        RenderBalance();
    else
        CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_16_MG06::RenderBalance() {
    for (kvrgame::CBaseGeometryObject* o : {back, beam, centre, rightBowl, leftBowl})
        if (o) o->Render();
    auto drawWithSelection = [](kvrgame::CBaseGeometryObject* object, kvrgame::CBaseGeometryObject* selection,
                                int hover) {
        if (!object) return;
        object->Render();
        if (hover && selection) {
            selection->SetPosition3D(object->GetPosition3D());
            selection->Render();
        }
    };
    for (const SPebble& p : pebbles)
        if (p.state == 0) drawWithSelection(p.shelfObject, p.shelfSelection, p.hover);
    std::vector<const SPebble*> inBowls;
    for (const SPebble& p : pebbles)
        if (p.state == 2 && p.bowlObject) inBowls.push_back(&p);
    // Pebbles with a larger y are drawn later, over the others; the stable sort keeps equal ones
    // in index order.
    std::stable_sort(inBowls.begin(), inBowls.end(), [](const SPebble* a, const SPebble* b) {
        return a->bowlObject->GetPosition3D().y < b->bowlObject->GetPosition3D().y;
    });
    for (const SPebble* p : inBowls) drawWithSelection(p->bowlObject, p->bowlSelection, p->hover);
    for (int i = kPebbles - 1; i >= 0; --i) {
        const SPebble& p = pebbles[i];
        if ((p.state != 1 && p.state != 3) || !p.shelfObject) continue;
        const Vec3f home = p.shelfObject->GetPosition3D();
        p.shelfObject->SetPosition3D(p.moving);
        p.shelfObject->Render();
        // The shelf object has to go back, because UpdateGame reads its position as the shelf end
        // of the arc.
        p.shelfObject->SetPosition3D(home);
    }
    // Hangings missing from the scene are left out.
    for (int h : kHangingOrder)
        if (hangings[h]) hangings[h]->Render();
}

bool CLevel_16_MG06::OnGameEvent(const wchar_t* item, const Vec3f& position) {
    return CBaseLevel::OnGameEvent(item, position);
}
