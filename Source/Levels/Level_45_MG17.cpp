/*
 * Treats the clamp positions as the source from which the wires are derived on every update.
 * UpdateLevel first takes the reset button, the move queue and clicks, then moves the clamps, lets
 * UpdateGeometry rebuild the strips and CheckWires flag the bad wires, and last tests for
 * completion. Clicks go through HandleClampInput, where holding tells a pick-up from an insertion.
 * The skip feeds the same path through the queue. Rendering draws the resting parts first and the
 * lifted ones after them.
 */
#include "Levels/Level_45_MG17.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "KVRCore/Text.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Fractions of a wire's length between which a point counts as inside it. The ends are left out so
// that wires sharing a clamp do not cross there. kLow also serves as a distance tolerance in
// PointOnSegment.
constexpr float kLow = 0.01f, kHigh = 0.99f;
const wchar_t* const kGuiFile = L"Data\\Level\\Back_45_MG17_GUI.xml";
const wchar_t* const kModels = L"Back_45_MG17.KVRM";
const wchar_t* const kTriggers = L"Back_45_MG17.KVRT";
const wchar_t* const kBoard = L"S_Back_45_MG17";

bool Inside(float v) {
    return v > kLow && v < kHigh;
}

float DistanceXZ(const kvrmath::Vec3<float>& a, const kvrmath::Vec3<float>& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A model of the puzzle's model file on the game core; null (and logged by the reader) when it fails.
kvrgame::CStaticObject3D* MakeModel(kvrgame::CGameCore* core, const wchar_t* name) {
    auto* object = new (std::nothrow) kvrgame::CStaticObject3D(core);
    if (object && !object->LoadModel(kModels, name, 11, 0)) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace

CLevel_45_MG17::CLevel_45_MG17(kvrgame::CGameCore* core) : CBaseLevel(core) {
    BuildGrid(4, 4, -249.0f, -205.0f, 165.0f);
    // The grid must be built first, as the clamps copy their places from it. Clamp 0 stands on
    // terminal 6, which is row 1, column 2, at x -84 and z 125.
    for (int c = 0; c < kClamps; ++c) clamps[c].start = clamps[c].position = terminals[kStartTerminal[c]].position;
    for (int w = 0; w < kWires; ++w) {
        wires[w].endA = kWireEnds[w][0];
        wires[w].endB = kWireEnds[w][1];
    }
}

CLevel_45_MG17::~CLevel_45_MG17() {
    resetButton.reset();
    CBaseLevel::Release(0);
    DeleteObjects();
}

void CLevel_45_MG17::BuildGrid(int rows, int columns, float firstX, float firstZ, float spacing) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // Rows step along x and columns along z, so neighbouring indices in a row differ in z.
            const int n = i * columns + j;
            // A grid larger than the terminal array is cut off here instead of writing past its
            // end.
            if (n >= kTerminals) return;
            terminals[n].position = {firstX + spacing * static_cast<float>(i), 0.0f,
                                     firstZ + spacing * static_cast<float>(j)};
            terminals[n].occupied = 0;
        }
}

int CLevel_45_MG17::Init(CBaseEpisod* owner, CBaseBack* parent) {
    resetButton.reset();
    std::vector<puzzle::GuiButtonPtr> buttons = puzzle::LoadGuiButtons(GetGameCore(), kGuiFile, {L"ButtonReset"}, 3);
    resetButton = std::move(buttons.front());
    return CBaseLevel::Init(owner, parent);
}

void CLevel_45_MG17::DeleteObjects() {
    // The pointers are cleared after deletion because both CreateObjects and the destructor come
    // through here, and deleting null does nothing.
    for (SClamp& c : clamps) {
        delete c.object;
        delete c.shadow;
        delete c.triangle;
        c.object = c.shadow = nullptr;
        c.triangle = nullptr;
    }
    for (SWire* strips : {wires, shadows})
        for (int w = 0; w < kWires; ++w) {
            delete strips[w].object;
            strips[w].object = nullptr;
        }
}

void CLevel_45_MG17::CreateObjects() {
    // Without this, a repeated start event would leak the models made before.
    DeleteObjects();
    kvrgame::CGameCore* core = GetGameCore();
    for (SClamp& c : clamps) {
        c.object = MakeModel(core, L"S_RedPoint_02");
        c.shadow = MakeModel(core, L"S_RedPoint_02");
        c.triangle = new (std::nothrow) kvrgame::CTriangleObject3D(core);
        // Failure is a negative result here, unlike the model loading in MakeModel, where zero
        // means failure.
        if (c.triangle && c.triangle->LoadModel(kTriggers, L"T_point_01", 9, 0) < 0) {
            delete c.triangle;
            c.triangle = nullptr;
        }
        if (c.object) c.object->SetRender2D(0);
        if (c.shadow) c.shadow->SetRender2D(0);
    }
    for (int w = 0; w < kWires; ++w) {
        wires[w].object = MakeModel(core, L"A_Poloska");
        shadows[w].object = MakeModel(core, L"A_Poloska");
        if (shadows[w].object) {
            shadows[w].object->GetMesh().SetAllSmooth(0);
            shadows[w].object->SetRender2D(0);
        }
    }
}

void CLevel_45_MG17::ResetWiring() {
    // Clamps jump back at once and a running glide is dropped. Lift and spin are left alone: with
    // lifted at 0, UpdateLevel eases them down.
    for (SClamp& c : clamps) {
        c.position = c.start;
        c.lifted = 0;
        c.glide = 0.0f;
    }
    // This opens the input again, which is why UpdateLevel ignores the reset button once the
    // puzzle is complete.
    holding = 0;
    for (int w = 0; w < kWires; ++w) {
        wires[w].endA = kWireEnds[w][0];
        wires[w].endB = kWireEnds[w][1];
        shadows[w].start = shadows[w].direction = {0.0f, 0.0f, 0.0f};
        shadows[w].length = 0.0f;
    }
}

int CLevel_45_MG17::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetObjectCustomRender(kBoard, 1);
        board = GetObjectByName(kBoard);
        CreateObjects();
        for (int c = 0; c < kClamps; ++c) clamps[c].start = terminals[kStartTerminal[c]].position;
        ResetWiring();
        complete = 0;
        moves.Clear();
        // A step with no cursor and no time gives the strips and bad flags their first values. It
        // does not complete the puzzle, because the wire from terminal 5 to terminal 15 runs over
        // the clamp on terminal 10.
        UpdateLevel(0.0f, nullptr);
    } else if (kvrcore::EqualsNoCase(event, L"a_skip")) {
        if (!complete) {
            // The script is a fixed list of clicks that fits only the starting layout, so the
            // clamps go back and older queued moves are dropped first.
            ResetWiring();
            moves.Clear();
            for (const auto& point : kScript) {
                // The second number of a point gets 13 added: (-91, 113) aims at x -91, z 126,
                // close to terminal 6 at (-84, 125), where clamp 0 starts.
                moves.Push(CMoveQueue::SMove(CMoveQueue::SMove::KIND_MOVE, point[0], 0.0f, 13.0f + point[1]));
                moves.Push(CMoveQueue::SMove(CMoveQueue::SMove::KIND_SIGNAL, 0.0f, 0.0f, 0.0f));
            }
        }
    }
    return 1;
}

bool CLevel_45_MG17::PointOnSegment(const Vec3f& p, const Vec3f& a, const Vec3f& b) {
    // The point's fraction along the segment is measured from B. Segments parallel to an axis are
    // handled apart, since one of their differences is near zero and no use as a divisor. If both
    // ends coincide exactly, the division gives infinity or NaN, and Inside is false for either.
    if (std::fabs(a.x - b.x) < kLow) return std::fabs(a.x - p.x) < kLow && Inside((p.z - b.z) / (a.z - b.z));
    if (std::fabs(a.z - b.z) < kLow) return std::fabs(a.z - p.z) < kLow && Inside((p.x - b.x) / (a.x - b.x));
    const float g = (p.x - b.x) / (a.x - b.x);
    const float h = (p.z - b.z) / (a.z - b.z);
    // On a slanted segment the x and z fractions must agree. For a wire from (-84, -40) to (246,
    // 290) and a clamp at (81, 125) both are 0.5, so the clamp lies on the wire.
    return Inside(g) && Inside(h) && std::fabs(g - h) < kLow;
}

bool CLevel_45_MG17::SegmentsCross(const Vec3f& p1, const Vec3f& p2, const Vec3f& q1, const Vec3f& q2) {
    const float d = (p2.x - p1.x) * (q2.z - q1.z) - (q2.x - q1.x) * (p2.z - p1.z);
    // Parallel: no single crossing point (dividing would give infinities or NaN).
    if (d == 0.0f) return false;
    // s is the crossing's fraction along P and t its fraction along Q. For (0, 0) to (10, 10) and
    // (0, 10) to (10, 0), d is -200 and both are 0.5, a crossing. A shared end gives 0 or 1, which
    // Inside rejects.
    const float s = ((q2.x - q1.x) * (p1.z - q1.z) - (q2.z - q1.z) * (p1.x - q1.x)) / d;
    const float t = ((p2.x - p1.x) * (p1.z - q1.z) - (p2.z - p1.z) * (p1.x - q1.x)) / d;
    return Inside(s) && Inside(t);
}

void CLevel_45_MG17::HandleClampInput() {
    kvrgame::CGameCore* core = GetGameCore();
    if (!holding) {
        for (SClamp& c : clamps) {
            if (!puzzle::Hit(c.triangle, cursorPoint)) continue;
            holding = 1;
            c.lifted = 1;
            // The offset from cursor to clamp is kept, so the clamp does not jump when it is
            // picked up.
            grab = c.triangle->GetPosition3D() - cursorPoint;
            for (STerminal& t : terminals) {
                // Occupancy is worked out at each pick-up. The clamp just lifted is left out, so
                // its own terminal counts as free and it can be put back.
                t.occupied = 0;
                for (const SClamp& other : clamps)
                    if (!other.lifted && DistanceXZ(other.position, t.position) < kOccupiedRadius) t.occupied = 1;
            }
            puzzle::PlaySound(core, L"Vytyagivaem_klemmu");
            return;
        }
        return;
    }
    // After completion holding is 1 with no clamp lifted, so this loop finds nothing and clicks
    // have no effect.
    for (SClamp& c : clamps) {
        if (!c.lifted) continue;
        for (const STerminal& t : terminals) {
            // Terminals are 165 apart and the reach is 40, so at most one can match. With no free
            // one in reach, the clamp stays in hand.
            if (t.occupied || DistanceXZ(t.position, c.position) >= kInsertRadius) continue;
            holding = 0;
            c.glideTo = t.position;
            c.glideFrom = c.position;
            // A value above zero starts the glide in UpdateLevel and stops the clamp from
            // following the cursor.
            c.glide = 0.01f;
            puzzle::PlaySound(core, L"Vstavlyaem_klemmu");
            break;
        }
    }
}

void CLevel_45_MG17::UpdateGeometry() {
    for (int w = 0; w < kWires; ++w) {
        const SClamp& a = clamps[wires[w].endA];
        const SClamp& b = clamps[wires[w].endB];
        // Both strips take their ends from the wire, because endA and endB are never set on the
        // shadows.
        for (SWire* strip : {&wires[w], &shadows[w]}) {
            const bool shadow = strip == &shadows[w];
            // The higher a clamp is lifted, the farther its shadow slides toward lower x and z.
            const Vec3f from = shadow ? a.position - Vec3f{a.lift, 0.0f, a.lift} : a.position;
            const Vec3f to = shadow ? b.position - Vec3f{b.lift, 0.0f, b.lift} : b.position;
            Vec3f along{to.x - from.x, 0.0f, to.z - from.z};
            strip->start = from;
            // The length is read before Normalize, as the unit direction no longer holds it.
            strip->length = along.Length();
            strip->direction = along.Normalize();
        }
    }
}

void CLevel_45_MG17::CheckWires() {
    // Flags are rebuilt from nothing each time, so a wire turns good as soon as its last conflict
    // is gone.
    for (SWire& w : wires) w.bad = 0;
    const auto a = [this](const SWire& w) { return clamps[w.endA].position; };
    const auto b = [this](const SWire& w) { return clamps[w.endB].position; };
    for (int i = 0; i < kWires; ++i)
        for (int j = i + 1; j < kWires; ++j)
            if (SegmentsCross(a(wires[i]), b(wires[i]), a(wires[j]), b(wires[j]))) wires[i].bad = wires[j].bad = 1;
    // A wire's own clamps do not flag it, since they lie at fractions 0 and 1.
    for (const SClamp& c : clamps)
        for (SWire& w : wires)
            if (PointOnSegment(c.position, a(w), b(w))) w.bad = 1;
    for (int i = 0; i < kWires; ++i)
        for (int j = 0; j < kWires; ++j) {
            if (i == j) continue;
            // SegmentsCross ignores parallel wires, so an overlap is found when the middle of one
            // lies on the other. Both orders are needed: for wires from 0 to 495 and from 0 to 165
            // on one line, the short one's middle is a sixth of the way along the long one, but
            // the long one's middle is outside the short one.
            const Vec3f middle = (a(wires[j]) + b(wires[j])) * 0.5f;
            if (PointOnSegment(middle, a(wires[i]), b(wires[i]))) wires[i].bad = wires[j].bad = 1;
        }
}

void CLevel_45_MG17::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    // The start runs one step without a cursor: no button, no queue and no click then.
    if (cursor) {
        if (resetButton) {
            resetButton->Update(dt, cursor);
            const unsigned event = resetButton->GetEvent();
            if (event & kvrgame::GUI_EVENT_HOVER) cursor->SetCursor(L"cur_click", 0);
            if ((event & kvrgame::GUI_EVENT_CLICK) && !complete) ResetWiring();
        }
        // The queue runs before the cursor is read, so a move it makes counts in the same frame.
        moves.Update(dt, cursor);
        cursorPoint = puzzle::CursorPoint(cursor);
        cursorPoint.y = 0.0f;
        if (puzzle::Button(core, 0, 4) || CMoveQueue::IsFinished()) HandleClampInput();
    }
    for (SClamp& c : clamps) {
        if (c.lifted && c.glide <= 0.0f) {
            c.position.x = cursorPoint.x + grab.x;
            c.position.z = cursorPoint.z + grab.z;
        }
        c.position.x = std::clamp(c.position.x, kMinX, kMaxX);
        c.position.z = std::clamp(c.position.z, kMinZ, kMaxZ);
        // Hit tests follow the clamp at once, not only once it is drawn.
        if (c.triangle) c.triangle->SetPosition3D(c.position);
        c.hovered = puzzle::Hit(c.triangle, cursorPoint) ? 1 : 0;
        if (c.glide > 0.0f && c.glide < 1.0f) {
            // From 0.01 at 16 per second a glide lasts about 0.06 s. Landing sets the exact
            // terminal position, because PointOnSegment allows an error of only 0.01.
            c.glide += kGlideRate * dt;
            if (c.glide >= 1.0f) {
                c.position = c.glideTo;
                c.lifted = 0;
                c.glide = 0.0f;
            } else {
                const float e = CMoveQueue::CosEase(c.glide);
                c.position = c.glideTo * e + c.glideFrom * (1.0f - e);
            }
        }
        const float sense = c.lifted ? 1.0f : -1.0f;
        // Spin and lift rise while the clamp is out and fall back afterwards. A full turn takes
        // about 0.2 s and the full height of 10 about 0.16 s.
        c.spin = std::clamp(c.spin + sense * kSpinRate * dt, 0.0f, kTwoPi);
        c.lift = std::clamp(c.lift + sense * kLiftRate * dt, 0.0f, kLiftHeight);
    }
    UpdateGeometry();
    CheckWires();
    // A gliding clamp is still lifted, so completion waits until it has landed.
    if (!complete && std::none_of(std::begin(wires), std::end(wires), [](const SWire& w) { return w.bad; }) &&
        std::none_of(std::begin(clamps), std::end(clamps), [](const SClamp& c) { return c.lifted; })) {
        // Both are set before the event goes out: complete makes the ending run once, and holding
        // closes HandleClampInput.
        complete = 1;
        holding = 1;
        CBaseLevel::FireEvent(L"a_b45mg17_complete", 0, nullptr, -1);
        puzzle::PlaySound(core, L"Migayut_lampochki");
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_45_MG17::DrawStrip(SWire& strip, float height) {
    if (!strip.object) return;
    // These 5 units and the lift already taken off in UpdateGeometry add up to the offset in
    // DrawClampShadow, so wire and clamp shadows stay together.
    strip.object->SetPosition3D({strip.start.x - 5.0f, height, strip.start.z - 5.0f});
    strip.object->SetDirection3D(strip.direction);
    strip.object->SetScaleZ(strip.length);
    strip.object->SetRender2D(0);
    strip.object->RenderShadow(0.0f, 0.0f, 0.5f);
}

void CLevel_45_MG17::DrawWire(SWire& wire, float height) {
    if (!wire.object) return;
    wire.object->SetPosition3D({wire.start.x, height, wire.start.z});
    wire.object->SetDirection3D(wire.direction);
    wire.object->SetScaleZ(wire.length);
    wire.object->SetRender2D(0);
    wire.object->Render();
    // A bad wire gets its colour from a second pass over the normal one.
    if (wire.bad) wire.object->RenderShadow(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
}

void CLevel_45_MG17::DrawClamp(SClamp& c, float height) {
    const Vec3f at{c.position.x, height, c.position.z};
    if (c.triangle) c.triangle->SetPosition3D(at);
    if (!c.object) return;
    c.object->SetPosition3D(at);
    // Spin 0 and a full turn give the same direction, so the clamp looks alike at both limits.
    c.object->SetDirection3D({std::cos(c.spin), 0.0f, std::sin(c.spin)});
    c.object->Render();
}

void CLevel_45_MG17::DrawClampShadow(SClamp& c, float height) {
    if (!c.shadow) return;
    const float off = c.lift + 5.0f;
    c.shadow->SetPosition3D({c.position.x - off, height, c.position.z - off});
    c.shadow->RenderShadow(0.0f, 0.0f, 0.5f);
}

void CLevel_45_MG17::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kBoard)) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    if (board) board->Render();
    if (resetButton) resetButton->Render();
    // A wire belongs to the lifted group when either of its clamps is out, even if the other end
    // rests.
    for (int w = 0; w < kWires; ++w)
        if (!Lifted(wires[w])) DrawStrip(shadows[w], 253.0f);
    for (SClamp& c : clamps)
        if (!c.lifted) DrawClampShadow(c, 254.0f);
    for (SWire& w : wires)
        if (!Lifted(w)) DrawWire(w, 255.0f);
    for (SClamp& c : clamps)
        if (!c.lifted) {
            DrawClamp(c, 256.0f);
            // holding is also 1 after completion, so the highlight ends then too.
            if (c.object && c.hovered && !holding) c.object->RenderAsOverlay(0.5f);
        }
    for (int w = 0; w < kWires; ++w)
        if (Lifted(wires[w])) DrawStrip(shadows[w], 257.0f);
    for (SClamp& c : clamps)
        if (c.lifted) DrawClampShadow(c, 262.0f);
    for (SWire& w : wires)
        if (Lifted(w)) {
            DrawWire(w, 258.0f);
            // Both end clamps are drawn again, the resting one included, so that they cover the
            // ends of the lifted wire.
            DrawClamp(clamps[w.endA], 259.0f);
            DrawClamp(clamps[w.endB], 260.0f);
        }
    // The carried clamp is drawn last and highest, and its triangle is left at that height as
    // well.
    for (SClamp& c : clamps)
        if (c.lifted) DrawClamp(c, 270.0f);
}
