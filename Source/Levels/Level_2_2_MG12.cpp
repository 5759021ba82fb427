/*
 * Runs a board where chips are carried from the table into segments. Each seg entry holds two
 * records: chip is what lies in that segment, and segmentOfChip is where the chip of the same
 * index lies, with -1 for none. UpdateLevel feeds the pointer to StepBoard, which takes, inserts
 * or drops the held chip, and then advances the timers. When rightCount reaches kChips, Insert
 * sends runMG12Effects, and finalTimer drives the ending that the render methods draw. The start
 * events reset the board and find the objects.
 */
#include "Levels/Level_2_2_MG12.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"

CLevel_2_2_MG12::CLevel_2_2_MG12(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_2_2_MG12::~CLevel_2_2_MG12() {
    CBaseLevel::Release(0);
}

// Leaves the segments empty and the chips on the table. A fallProgress of 1 means that no fall is
// running.
void CLevel_2_2_MG12::ResetBoard() {
    active = 0;
    solved = 0;
    rightCount = 0;
    fallProgress = 1.0f;
    held = -1;
    inserting = -1;
    falling = -1;
    for (SSegment& s : seg) {
        s.chip = -1;
        s.segmentOfChip = -1;
    }
}

// Each segment has its own model of each chip. A loose chip borrows the one from the next segment,
// so chip 0 uses seg[1].chipModel[0]. A negative index gives null, which callers test.
kvrgame::CStaticObject3D* CLevel_2_2_MG12::Carried(int chip) const {
    return chip < 0 ? nullptr : seg[(chip + 1) % kChips].chipModel[chip];
}

void CLevel_2_2_MG12::PlayGlints(int segment) {
    for (CMaxAnim* g : seg[segment].glint)
        if (g) g->PlayOnce();
}

void CLevel_2_2_MG12::StopGlints(int segment) {
    for (CMaxAnim* g : seg[segment].glint)
        if (g) g->StopAnim();
}

void CLevel_2_2_MG12::FindObjects() {
    effect[0] = GetMaxAnim(L"A_Effect_01");
    effect[1] = GetMaxAnim(L"A_Effect_02");
    kusok1 = GetStaticObject(L"S_Kusok_01");
    kusok2 = GetObjectByName(L"S_Kusok_02");
    const int overlay2 = g_renderSystem ? g_renderSystem->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY2") : 0;
    struct {
        const wchar_t* name;
        const wchar_t* mesh;
        float alpha;
    } const glints[] = {{L"O_BlikMedalyona_01", L"MG12O_BlikMedalyona", 0.2f},
                        {L"O_BlikStatuetki_00", L"MG12O_BlikStatuetki", 0.8f}};
    for (const auto& g : glints) {
        kvrgame::CBaseGeometryObject* object = GetObjectByName(g.name);
        if (!object) continue;
        // Only an animated object takes a render setting; the alpha applies to any type. The medallion's
        // first glint is also drawn as a static object, so another type here is no error.
        if (auto* anim = dynamic_cast<CAnimObject3D*>(object)) anim->SetRenderSeting(g.mesh, overlay2);
        object->SetAlpha(g.alpha);
    }
    statuette = GetObjectByName(L"O_BlikStatuetki_00");
    if (auto* t = puzzle::FindTriangle(*this, L"T_BackToPlace")) returnTriangle = t;
    for (int i = 0; i < kMedallionGlints; ++i)
        medallion[i] = GetStaticObject(kvrcore::FormatW(L"O_BlikMedalyona_%.2d", i + 1).c_str());
    sweep = -1.0f;
    for (int k = 0; k < kChips; ++k) {
        SSegment& s = seg[k];
        const int n = k + 1;
        s.centreClosed = GetStaticObject(kvrcore::FormatW(L"S_SegmentCentr%i_01", n).c_str());
        s.pieceClosed = GetStaticObject(kvrcore::FormatW(L"S_Segment%i_01", n).c_str());
        s.centreOpen = GetStaticObject(kvrcore::FormatW(L"S_SegmentCentr%i_02", n).c_str());
        s.pieceOpen = GetStaticObject(kvrcore::FormatW(L"S_Segment%i_02", n).c_str());
        s.tabloOpen = GetStaticObject(kvrcore::FormatW(L"S_FTablo%i_02", n).c_str());
        s.tableChip = GetObjectByName(kvrcore::FormatW(L"S_F%i", n).c_str());
        s.glint[0] = GetMaxAnim(kvrcore::FormatW(L"A_Krutilka_%.2d", n).c_str());
        s.glint[1] = GetMaxAnim(kvrcore::FormatW(L"A_Cvetok_%.2d", n).c_str());
        s.glint[2] = GetMaxAnim(kvrcore::FormatW(L"A_Luchi_%.2d", n).c_str());
        // The segment's own chip has another name pattern: for k = 1, chip 1 is S_FTablo2_01 and
        // chip 0 is S_FTablo2_n1.
        for (int j = 0; j < kChips; ++j)
            s.chipModel[j] = GetStaticObject(j == k ? kvrcore::FormatW(L"S_FTablo%i_01", n).c_str()
                                                    : kvrcore::FormatW(L"S_FTablo%i_n%d", n, j + 1).c_str());
        s.segmentTriangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"T_Tablo%d", n).c_str());
        s.tableTriangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"TS_F%d", n).c_str());
        // The resting place for chips in this segment, stored because carrying moves the models.
        kvrgame::CStaticObject3D* at = s.chipModel[0] ? s.chipModel[0] : s.chipModel[k];
        s.chipPosition = at ? at->GetPosition3D() : Vec3f{0.0f, 0.0f, 0.0f};
    }
}

// Serves a fresh win and a saved one. After a reload the board is empty, so the loop lays each
// chip in its own segment.
void CLevel_2_2_MG12::RunEffects() {
    SaveObjectInt(L"S_Back_2-2MG12", 1);
    puzzle::PlaySound(GetGameCore(), L"Otkryvaetsya_shkatulka");
    finalTimer = 0.0f;
    held = -1;
    falling = -1;
    fallProgress = 1.0f;
    solved = 1;
    active = 1;
    effectStarted[0] = 0;
    // Insert chooses startIndex on a win; a value out of range falls back to 0, as DrawSegment
    // builds an index from it.
    if (startIndex < 0 || startIndex >= kChips) startIndex = 0;
    lastLit = 0;
    for (int k = 0; k < kChips; ++k) {
        seg[k].chip = k;
        seg[k].segmentOfChip = k;
    }
}

int CLevel_2_2_MG12::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"del_push_B2-2Mochalka")) {
        SaveObjectInt(L"S_Segment6_01", 1);
        active = 1;
    } else if (kvrcore::EqualsNoCase(event, L"runMG12Effects")) {
        RunEffects();
    } else if (kvrcore::EqualsNoCase(event, L"a_back_start") || kvrcore::EqualsNoCase(event, L"a_back_beg")) {
        SetObjectCustomRender(L"S_Kusok_02", 1);
        ResetBoard();
        if (kvrcore::EqualsNoCase(event, L"a_back_beg")) {
            // a_back_beg erases the saved progress, while a_back_start restores it.
            SaveObjectInt(L"S_Back_2-2MG12", 0);
            SaveObjectInt(L"S_Segment6_01", 0);
        } else {
            int32_t value = 0;
            active = GetSavedInt(L"S_Segment6_01", value) && value == 1 ? 1 : 0;
            value = 0;
            // Sent after ResetBoard, which would otherwise wipe solved. FindObjects, which
            // follows, leaves the chip records alone.
            if (GetSavedInt(L"S_Back_2-2MG12", value) && value == 1)
                CBaseLevel::FireEvent(L"runMG12Effects", 0, nullptr, -1);
        }
        FindObjects();
    }
    return 1;
}

// Needs held >= 0. The chip falls from where it was carried to its table model, or stays on the
// spot if there is none, and StepBoard takes no clicks until it lands.
void CLevel_2_2_MG12::DropHeld() {
    const int h = held;
    if (seg[h].chip == h) --rightCount;
    // Only a segment that still holds the chip lets it go: another chip may sit there by now.
    const int recorded = seg[h].segmentOfChip;
    if (recorded >= 0) {
        if (seg[recorded].chip == h) seg[recorded].chip = -1;
        seg[h].segmentOfChip = -1;
    }
    kvrgame::CStaticObject3D* carried = Carried(h);
    fallStart = carried ? carried->GetPosition3D() : Vec3f{0.0f, 0.0f, 0.0f};
    fallTarget = seg[h].tableChip ? seg[h].tableChip->GetPosition3D() : fallStart;
    fallStart.y = kPlaneY;
    fallTarget.y = kPlaneY;
    fallProgress = 0.0f;
    falling = h;
    held = -1;
}

// Needs a held chip and an empty segment c. A wrong chip stays where it is put but does not count;
// a right one counts once, since taking it out lowers rightCount again.
void CLevel_2_2_MG12::Insert(int c) {
    kvrgame::CGameCore* core = GetGameCore();
    const int h = held;
    puzzle::PlaySound(core, L"Vstavlyaem_fishku");
    seg[c].chip = h;
    // This model may have been moved while it served as the carried one, so it goes back to the
    // segment's place.
    if (kvrgame::CStaticObject3D* model = seg[c].chipModel[h]) model->SetPosition3D(seg[c].chipPosition);
    seg[h].segmentOfChip = c;
    inserting = c;
    insertProgress = 0.0f;
    held = -1;
    if (h != c) return;
    PlayGlints(c);
    puzzle::PlaySound(core, L"Mercaet_svechenie");
    if (++rightCount < kChips) return;
    finalTimer = 0.0f;
    startIndex = kStartIndex[c];
    // DrawSegment lights steps above lastLit, so its first step is 1, not 0.
    lastLit = 0;
    effectStarted[0] = effectStarted[1] = 0;
    CBaseLevel::FireEvent(L"runMG12Effects", 0, nullptr, -1);
    solved = 1;
}

void CLevel_2_2_MG12::StepBoard(const Vec3f& p, float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    int segmentHit = -1, chipHit = -1;
    bool returnHit = false;
    if (puzzle::Button(core, 0, 1) && !solved && falling < 0) {
        for (int k = 0; k < kChips && segmentHit < 0 && chipHit < 0; ++k) {
            if (puzzle::Hit(seg[k].segmentTriangle, p))
                segmentHit = k;
            else if (puzzle::Hit(seg[k].tableTriangle, p))
                chipHit = k;
        }
        returnHit = puzzle::Hit(returnTriangle, p);
    }
    // Done before the return below, so that glints keep moving during a fall and after the win.
    for (SSegment& s : seg)
        for (CMaxAnim* g : s.glint)
            if (g) g->Update(dt, cursor);
    if (solved || falling >= 0) return;
    if (held >= 0) {
        // The return area wins over a segment hit by the same click. A click on a filled segment
        // leaves the chip in hand.
        if (returnHit || puzzle::Button(core, 1, 1))
            DropHeld();
        else if (segmentHit >= 0 && seg[segmentHit].chip < 0)
            Insert(segmentHit);
    } else if (chipHit >= 0) {
        // Only a chip on the table can be taken from there.
        if (seg[chipHit].segmentOfChip < 0) held = chipHit;
    } else if (segmentHit >= 0) {
        puzzle::PlaySound(core, L"Vytyagivaem_fishku");
        const int c = segmentHit;
        // An empty segment gives -1, so nothing is held. segmentOfChip keeps the old segment until
        // the chip is dropped or inserted.
        held = seg[c].chip;
        if (held == c) {
            StopGlints(c);
            --rightCount;
        }
        seg[c].chip = -1;
    }
}

void CLevel_2_2_MG12::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    Vec3f p = puzzle::CursorPoint(cursor);
    p.y = kPlaneY;
    // Until the board is active, a click on a table chip just asks for the text, once even if
    // several triangles are hit.
    if (!active) {
        if (puzzle::Button(core, 0, 1))
            for (const SSegment& s : seg)
                if (puzzle::Hit(s.tableTriangle, p)) {
                    CBaseLevel::FireEvent(L"MG12ShowText", 0, nullptr, -1);
                    break;
                }
        CBaseLevel::UpdateLevel(dt, cursor);
        return;
    }
    StepBoard(p, dt, cursor);
    if (inserting >= 0) {
        insertProgress += dt;
        if (insertProgress >= 1.0f) inserting = -1;
    }
    // Follows StepBoard, so a chip taken in this frame is already at the pointer and a dropped one
    // is no longer moved.
    if (kvrgame::CStaticObject3D* carried = Carried(held)) carried->SetPosition3D(p);
    if (fallProgress < 1.0f) {
        // At twice dt a fall lasts half a second. Clearing falling then lets the table model show
        // again.
        fallProgress += 2.0f * dt;
        if (fallProgress >= 1.0f) {
            puzzle::PlaySound(core, L"Fishka_padaet");
            falling = -1;
        }
    }
    if (solved) {
        for (CMaxAnim* e : effect)
            if (e) e->Update(dt, cursor);
        // Climbs to 1 in six seconds, fires winMG12 on the frame that gets there, and then goes on
        // at full speed. Leaving this branch keeps the event to once per ending.
        if (finalTimer < 1.0f) {
            finalTimer += dt / 6.0f;
            if (finalTimer >= 1.0f) CBaseLevel::FireEvent(L"winMG12", 0, nullptr, -1);
        } else {
            finalTimer += dt;
        }
        // Starts once, as sweep just grows from here until FindObjects sets it back to -1.
        if (finalTimer > 1.0f && sweep < 0.0f) sweep = 0.0f;
    }
    if (sweep >= 0.0f) sweep += 10.0f * dt;
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_2_2_MG12::DrawSegment(int k, float a) {
    SSegment& s = seg[k];
    if (solved) {
        // Steps the light through kLightOrder; n becomes 1 at a finalTimer of about 0.032. This
        // method runs for several segments in one frame, and lastLit keeps a step from being
        // started again.
        const int n = static_cast<int>(std::floor(31.5f * finalTimer));
        if (n < kChips && n > lastLit) {
            lastLit = n;
            PlayGlints(kLightOrder[(startIndex + n) % kChips]);
        }
    }
    if (s.glint[0]) s.glint[0]->Render();
    if (s.centreClosed) s.centreClosed->Render();
    if (s.pieceClosed) s.pieceClosed->Render();
    // The table model shows while the chip is neither placed, carried nor falling.
    if (s.segmentOfChip < 0 && held != k && falling != k && s.tableChip) s.tableChip->Render();
    if (s.chip >= 0)
        if (kvrgame::CStaticObject3D* model = s.chipModel[s.chip]) {
            model->Render();
            if (!solved && k == inserting) model->RenderAsOverlay(1.0f - insertProgress);
        }
    if (s.glint[1]) s.glint[1]->RenderOverlay(2.0f);
    if (s.glint[2]) s.glint[2]->Render();
    kvrgame::CStaticObject3D* own = s.chipModel[k];
    if (!solved || !own || a <= 0.4f) return;
    if (!effectStarted[0]) {
        effectStarted[0] = 1;
        if (effect[0]) {
            effect[0]->PlayLoop();
            effect[0]->SetAlpha(0.0f);
        }
    }
    // The overlay rises and falls without a jump: a = 0.45 gives 0.5, a = 0.5 gives 1 by either
    // formula, a = 0.75 gives 0.5 and a = 1 gives 0. In the second half effect[0] climbs from 0 to
    // 1.
    if (a > 0.5f) {
        if (effect[0]) effect[0]->SetAlpha(2.0f * (a - 0.5f));
        for (int i = 0; i < 5; ++i) own->RenderAsOverlay(2.0f - 2.0f * a);
    } else {
        for (int i = 0; i < 5; ++i) own->RenderAsOverlay(10.0f * (a - 0.4f));
    }
}

void CLevel_2_2_MG12::DrawOpening(int k) {
    SSegment& s = seg[k];
    // b runs from 0 to 1 over the last third of finalTimer, and c stays at 1 until b passes 2/3:
    // finalTimer 5/6 gives b = 0.5 and c = 1, while b = 0.8 gives c = 0.6.
    const float b = std::min(3.0f * (finalTimer - 2.0f / 3.0f), 1.0f);
    const float c = std::min(3.0f * (1.0f - b), 1.0f);
    if (!effectStarted[1]) {
        effectStarted[1] = 1;
        if (effect[1]) effect[1]->PlayLoop();
    }
    if (effect[1]) effect[1]->SetAlpha(3.0f * b);
    if (statuette) statuette->Render();
    Vec3f u{0.0f, 0.0f, 0.0f};
    // Moves an object outwards by f x u for one drawing at alpha c, then puts it back.
    auto drawMoved = [&](kvrgame::CBaseGeometryObject* o, float f) {
        if (!o) return;
        const Vec3f at = o->GetPosition3D();
        o->AddPosition3D(u * f);
        o->SetAlpha(c);
        o->Render();
        o->SetAlpha(1.0f);
        o->SetPosition3D(at);
    };
    if (s.pieceClosed) {
        const Vec3f at = s.pieceClosed->GetPosition3D();
        // Points away from x = -11, z = 148: a piece at x = 89, z = 148 gets (54, 0, 0). If
        // pieceClosed is missing, u stays zero and the chip fades without moving.
        u = Vec3f{at.x + 11.0f, 0.0f, at.z - 148.0f} * 0.54f;
        drawMoved(s.centreClosed, 1.3f * b);
        drawMoved(s.pieceClosed, b);
        for (kvrgame::CStaticObject3D* open : {s.centreOpen, s.pieceOpen, s.tabloOpen})
            if (open) {
                open->SetAlpha(1.0f - c);
                open->Render();
            }
    }
    drawMoved(s.chipModel[k], b);
    if (kusok1) kusok1->Render();
    if (kusok2) kusok2->Render();
}

void CLevel_2_2_MG12::DrawFall() {
    kvrgame::CStaticObject3D* o = Carried(falling);
    if (!o) return;
    const Vec3f at = o->GetPosition3D();
    puzzle::DrawSpinningFall(o, fallStart, fallTarget, fallProgress);
    // The model belongs to a segment, so the position it had before the fall was drawn is put
    // back.
    o->SetPosition3D(at);
}

void CLevel_2_2_MG12::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, L"S_Kusok_02")) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    // The range test guards the index: a sweep of 3.7 picks glint 3, and past the last glint
    // nothing is drawn.
    if (sweep >= 0.0f && sweep < static_cast<float>(kMedallionGlints))
        if (kvrgame::CStaticObject3D* glint = medallion[static_cast<int>(sweep)])
            for (int i = 0; i < 3; ++i) glint->RenderAsOverlay(1.0f);
    // Reaches 1 at finalTimer 2/3, four seconds in, where the overlay of DrawSegment has faded to
    // 0 and DrawOpening takes over.
    const float a = 1.5f * finalTimer;
    for (int k = 0; k < kChips; ++k) {
        if (!solved || a < 1.0f)
            DrawSegment(k, a);
        else
            DrawOpening(k);
    }
    if (solved) {
        if (effect[0]) {
            effect[0]->RenderOverlay(2.0f);
            effect[0]->RenderOverlay(2.0f);
        }
        if (effect[1]) effect[1]->Render();
    }
    if (kvrgame::CStaticObject3D* carried = Carried(held)) carried->Render();
    if (fallProgress < 1.0f && falling >= 0) DrawFall();
}
