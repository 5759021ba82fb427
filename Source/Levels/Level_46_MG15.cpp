/*
 * Turns clicks into place numbers and a circle angle, and lets the faces follow. A ring turn or
 * the skip event sets a target angle, an exchange swaps the place numbers of two faces, and
 * UpdateLevel works out where the places stand while StepFace pulls the objects towards them. The
 * solved test looks at face positions, not place numbers, so the puzzle ends when the glide
 * arrives. The start event has to come first, because it binds the objects and records the home
 * points.
 */
#include "Levels/Level_46_MG15.h"

#include <cmath>
#include <new>
#include <numbers>
#include <string>
#include <utility>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/MouseCursor.h"
#include "Levels/PuzzleKit.h"
#include "Objects/SimpleFrameAnim.h"
#include "Xml/XmlUtil.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The entry whose drawing draws the whole board.
const wchar_t* const kAnchor = L"Back_46_MG15";
} // namespace

CLevel_46_MG15::CLevel_46_MG15(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (Vec3f& p : places) p = Vec3f(0.0f, 0.0f, 0.0f);
}

// Buttons and coin animations are owned here. The board, furniture and face objects are only
// looked up by name and are not deleted.
CLevel_46_MG15::~CLevel_46_MG15() {
    CBaseLevel::Release(0);
    for (kvrgame::CGUIButton*& b : buttons) {
        delete b;
        b = nullptr;
    }
    for (SFace& f : faces) {
        delete f.coin;
        f.coin = nullptr;
    }
}

// Overwrites the slots with null without deleting what they held, so the caller frees old buttons
// first, as Init does. Of two elements with the same name the first one loaded counts.
void CLevel_46_MG15::LoadButtons(kvrgame::CGameCore* core, const wchar_t* path, kvrgame::CGUIButton* out[kButtons]) {
    bool failed[kButtons] = {};
    for (int b = 0; b < kButtons; ++b) out[b] = nullptr;
    const std::wstring file = path ? path : L"";
    TiXmlDocument doc;
    const TiXmlElement* gui = nullptr;
    if (kvrxml::LoadDocument(doc, file)) gui = kvrxml::FirstChildElementUpper(doc.RootElement(), "GUI");
    if (!gui) {
        KVR_LOG_ERROR(L"Load %s", file.c_str());
        return;
    }
    for (TiXmlElement* e = const_cast<TiXmlElement*>(gui->FirstChildElement()); e; e = e->NextSiblingElement()) {
        const std::wstring name = kvrxml::AttrW(e, "Name");
        for (int b = 0; b < kButtons; ++b) {
            if (out[b] || !kvrcore::EqualsNoCase(name, kButtonNames[b])) continue;
            out[b] = new (std::nothrow) kvrgame::CGUIButton(core);
            // A button whose models do not load still picks by its rectangle: it stays, with the error.
            if (out[b] && out[b]->Load(e, 3) < 0) failed[b] = true;
        }
    }
    for (int b = 0; b < kButtons; ++b)
        if (!out[b] || failed[b]) {
            const std::wstring what = std::wstring(L"Button ") + kButtonNames[b];
            KVR_LOG_ERROR(L"Load %s from %s", what.c_str(), file.c_str());
        }
}

int CLevel_46_MG15::Init(CBaseEpisod* owner, CBaseBack* parent) {
    for (kvrgame::CGUIButton*& b : buttons) {
        delete b;
        b = nullptr;
    }
    LoadButtons(GetGameCore(), kGuiFile, buttons);
    for (int i = 0; i < kFaces; ++i) {
        delete faces[i].coin;
        faces[i].coin = new (std::nothrow) CSimpleFrameAnim(GetGameCore());
        if (!faces[i].coin) continue;
        faces[i].coin->LoadFromXml(kvrcore::FormatW(L"Data\\Animation\\a_b46mg15_coin_%i.xml", i + 1).c_str());
        faces[i].coin->SetSpeed(3.0f);
    }
    return CBaseLevel::Init(owner, parent);
}

CLevel_46_MG15::Vec3f CLevel_46_MG15::PlacePosition(int b, float circleAngle) {
    // One place is 30 degrees. At angle 0, place 4 gives theta = -(-90 + 150) = -60 degrees, so x
    // = 4 + 94.5 = 98.5 and z = 52 - 163.7 = -111.7, about 0.6 from the mark at (99, -112). Place
    // 6 lies equally close to the other mark, with place 5 between them.
    const float theta = -(circleAngle - kPi / 2.0f + static_cast<float>(b + 1) * kPlace);
    return {kCentreX + kRadius * std::cos(theta), 0.0f, kCentreZ + kRadius * std::sin(theta)};
}

void CLevel_46_MG15::ComputeSlotTargets() {
    for (int b = 0; b < kFaces; ++b) places[b] = PlacePosition(b, angle);
}

void CLevel_46_MG15::PutOnPlace(SFace& face) {
    if (face.place >= 0 && face.place < kFaces) face.position = places[face.place];
}

// Only prepares the turn; UpdateLevel moves the angle. A turnProgress above 0 means a turn is
// running, hence the small start value. Turning up carries place b to the spot of place b + 1, so
// from angle 0 place 3 comes to the mark where place 4 stood.
void CLevel_46_MG15::StartRingTurn(bool up) {
    if (busy) return;
    turnFrom = angle;
    busy = 1;
    turnTo = angle + (up ? kPlace : -kPlace);
    turnProgress = 0.001f;
}

// Gives each face its own number and turns the circle back to 0, the angle at which the home
// points were recorded. It does not test busy, so it takes over a running turn from the current
// angle. The usual check in UpdateLevel then ends the puzzle.
void CLevel_46_MG15::SolveAll() {
    turnFrom = angle;
    busy = 1;
    turnTo = 0.0f;
    turnProgress = 0.001f;
    for (int i = 0; i < kFaces; ++i) faces[i].place = i;
}

void CLevel_46_MG15::SwapSlots(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= kFaces || b >= kFaces) return;
    std::swap(faces[a].place, faces[b].place);
    PutOnPlace(faces[a]);
    PutOnPlace(faces[b]);
}

int CLevel_46_MG15::FindFaceAt(const Vec3f& point) {
    for (int i = 0; i < kFaces; ++i) {
        if (!faces[i].object) continue;
        Vec3f at = faces[i].object->GetPosition3D();
        at.y = 0.0f;
        if ((at - point).Length() < 1.0f) return i;
    }
    return -1;
}

void CLevel_46_MG15::SwapAtMarks() {
    if (busy) return;
    const int a = FindFaceAt({kMarkAX, 0.0f, kMarkZ});
    const int b = FindFaceAt({kMarkBX, 0.0f, kMarkZ});
    if (a < 0 || b < 0 || a == b) return;
    std::swap(faces[a].place, faces[b].place);
    faces[a].vx = 0.0f;
    // The opposite kicks in z make the two faces pass on different sides instead of meeting on the
    // line between the marks. The first step adds about 0.00005 * 5500000 = 275 to wz, which moves
    // the face by 2.75.
    faces[a].vz = kKick;
    faces[b].vx = 0.0f;
    faces[b].vz = -kKick;
    faces[a].state = kExchanging;
    faces[b].state = kExchanging;
}

// The distance to the target feeds v, v feeds w, and w moves the face. A face 190 away in x gains
// 1140000 in vx and 57 in wx, and moves 0.57 in its first step. Damping is applied per call and
// not scaled by h, so another step length would change the motion.
void CLevel_46_MG15::StepFace(SFace& face, float h) {
    if (face.place < 0 || face.place >= kFaces || !face.object) return;
    const Vec3f target = places[face.place];
    face.position = face.object->GetPosition3D();
    const float dx = target.x - face.position.x, dz = target.z - face.position.z;
    face.vx += h * dx * kStiffness;
    face.vz += h * dz * kStiffness;
    face.wx += 0.5f * h * h * face.vx;
    face.wz += 0.5f * h * h * face.vz;
    face.position.x += h * face.wx;
    face.position.z += h * face.wz;
    face.vx *= kDamping;
    face.vz *= kDamping;
    face.wx *= kDamping;
    face.wz *= kDamping;
    if (face.state == kExchanging && (face.position - target).Length() < 1.0f) face.state = kResting;
    if (face.coin) face.coin->Update(h, nullptr);
    face.object->SetPosition3D(face.position);
}

bool CLevel_46_MG15::IsFaceHome(const SFace& face) const {
    return std::hypot(face.position.x - face.home.x, face.position.z - face.home.z) < 1.0f;
}

int CLevel_46_MG15::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        turnProgress = turnFrom = turnTo = angle = 0.0f;
        SetObjectCustomRender(kAnchor, 1);
        board = GetObjectByName(kAnchor);
        furniture[0] = GetObjectByName(L"S_Mebel");
        furniture[1] = GetObjectByName(L"S_Mebel2");
        busy = 0;
        for (int i = 0; i < kFaces; ++i) {
            SFace& f = faces[i];
            f.object = GetObjectByName(kvrcore::FormatW(L"S_FaceM%i", i + 1).c_str());
            if (f.object) f.object->SetRender2D(0);
            f.place = i;
            f.state = kResting;
            // A glide cut short by leaving must not carry its speed into the new start.
            f.vx = f.vz = f.wx = f.wz = 0.0f;
        }
        coinDelay = 0.0f;
        solved = allCoinsShown = coinsHidden = 0;
        CBaseLevel::FireEvent(L"a_test_del_push_Both_Coins", 0, nullptr, -1);
        // The angle is 0 and each face still has its own number here, so these points are the home
        // points. A swap done earlier would be recorded as home.
        ComputeSlotTargets();
        for (SFace& f : faces) f.position = f.home = places[f.place];
        int32_t coin = 0;
        // A non-zero saved value exchanges faces 5 and 9 as well. kScramble does not touch them,
        // so otherwise faces 1, 5, 7 and 9 start at home.
        if (GetSavedInt(L"moneta_01", coin) && coin != 0) {
            std::swap(faces[5].place, faces[9].place);
            PutOnPlace(faces[5]);
            PutOnPlace(faces[9]);
        }
        for (const auto& pair : kScramble) SwapSlots(pair[0], pair[1]);
        // StepFace reads positions back from the objects, so the scrambled points must be written
        // to them or the next step would start from the old ones.
        for (SFace& f : faces) {
            if (f.object) f.object->SetPosition3D(f.position);
            if (f.coin) f.coin->Stop();
        }
    } else if (kvrcore::EqualsNoCase(event, L"a_start_minigame_b46mg15")) {
        started = 1;
    } else if (kvrcore::EqualsNoCase(event, L"a_not_start_minigame_b46mg15")) {
        started = 0;
    } else if (kvrcore::EqualsNoCase(event, L"a_hide_coins_minigame_b46mg15")) {
        coinsHidden = 1;
    } else if (kvrcore::EqualsNoCase(event, L"a_skip")) {
        SolveAll();
    }
    return 1;
}

void CLevel_46_MG15::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    for (kvrgame::CGUIButton* b : buttons)
        if (b) b->Update(dt, cursor);
    const bool live = started && !solved && !allCoinsShown;
    bool hover = false;
    for (kvrgame::CGUIButton* b : buttons) {
        if (!b) continue;
        b->SetEnable(live ? 1 : 0);
        hover = hover || (b->GetEvent() & kvrgame::GUI_EVENT_HOVER);
    }
    if (live && hover && cursor) cursor->SetCursor(L"cur_click", 0);
    ComputeSlotTargets();
    if (turnProgress > 0.0f) {
        turnProgress += kTurnSpeed * dt;
        const float p = turnProgress;
        angle = (1.0f - p) * turnFrom + p * turnTo;
        if (p >= 1.0f) {
            busy = 0;
            angle = turnTo;
            turnProgress = 0.0f;
        }
    }
    // The rest below one step is kept for the next frame. A first frame of 0.016 s on top of the
    // initial 0.01 runs two steps and leaves 0.006.
    accumulator += dt;
    while (accumulator >= kStep) {
        accumulator -= kStep;
        for (SFace& f : faces) StepFace(f, kStep);
    }
    // With several clicks in one frame the first turn wins, because it sets busy and the later
    // calls return.
    if (!busy) {
        auto clicked = [&](int b) { return buttons[b] && (buttons[b]->GetEvent() & kvrgame::GUI_EVENT_CLICK); };
        if (clicked(kRotateLeft)) StartRingTurn(false);
        if (clicked(kRotateRight)) StartRingTurn(true);
        if (clicked(kChange)) SwapAtMarks();
    }
    if (!solved) {
        bool home = true;
        for (const SFace& f : faces) home = home && IsFaceHome(f);
        if (home) {
            solved = 1;
            CBaseLevel::FireEvent(L"a_end_minigame_b46mg15", 0, nullptr, -1);
            puzzle::PlaySound(GetGameCore(), L"Vse_sobrano_pravilno2");
        }
    } else if (!allCoinsShown) {
        // The delay reaches 1 about every 0.2 s, and each time the lowest face not yet a coin
        // turns. Twelve faces take about 2.4 s; one more round finds none and sets allCoinsShown.
        coinDelay += kCoinRate * dt;
        if (coinDelay >= 1.0f) {
            coinDelay = 0.0f;
            int next = -1;
            for (int i = 0; i < kFaces && next < 0; ++i)
                if (faces[i].state != kCoin) next = i;
            if (next < 0) {
                allCoinsShown = 1;
            } else {
                faces[next].state = kCoin;
                if (faces[next].coin) faces[next].coin->Play();
            }
        }
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_46_MG15::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kAnchor)) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    if (board) board->Render();
    if (started && !coinsHidden) {
        auto draw = [](SFace& f) {
            if (f.state == kCoin && f.coin)
                f.coin->Render();
            else if (f.state != kCoin && f.object)
                f.object->Render();
        };
        // Exchanging faces are drawn in a second pass, so they glide over the resting ones.
        // Furniture and buttons follow and cover both.
        for (SFace& f : faces)
            if (f.state != kExchanging) draw(f);
        for (SFace& f : faces)
            if (f.state == kExchanging) draw(f);
    }
    if (furniture[1]) furniture[1]->Render();
    if (furniture[0]) furniture[0]->Render();
    for (kvrgame::CGUIButton* b : buttons)
        if (b) b->Render();
}
