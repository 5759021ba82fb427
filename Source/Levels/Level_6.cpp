/*
 * Runs an altar scene in which artefacts drift and their light overlays pulse, with a candle
 * sequence and one ring bubble. The start event flags objects for custom drawing;
 * RenderObjectCustom then recognises the same names and places them by sceneTime, which
 * UpdateLevel advances. "a_back_beg" sets ritual, and UpdateRitual lights candles and stretches
 * overlays until the last candle clears the flag. Init has to run before that, as it sets the
 * candle number and timers. While the ring bubble is up, OnActionEvent tests events against the
 * ring's region, and closing the bubble fires "a_open_KrugLevel".
 */
#include "Levels/Level_6.h"

#include <cmath>
#include <cwchar>

#include "Interface/HintMenu.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/ROLuchi.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Each row pairs a placed artefact with its light overlay, and the constructor copies row i into
// items[i]. A name has to fit in 49 characters, or the cut copy would no longer match its scene
// object.
constexpr const wchar_t* kItemNames[CLevel_6::kItems][2] = {
    {L"F_B19Statuetki", L"S_ZasvetStatuetok"},   {L"F_B33Disc", L"S_ZasvetDiska"},
    {L"F_B26Zvezda", L"S_ZasvetZvezdi"},         {L"F_B38ZvezdnayaPyl", L"S_ZasvetPili"},
    {L"F_B11Kartina", L"S_ZasvetKartini"},       {L"F_B18DragKamen", L"S_ZasvetDragKamnya"},
    {L"F_B40Lampada", L"S_ZasvetLampadi"},       {L"F_B18Moneta", L"S_ZasvetMoneti"},
    {L"F_B12GolovaZmei", L"S_ZasvetGoloviZmei"}, {L"F_B35Maslo", L"S_ZasvetMasla"},
    {L"F_B38Kristal2", L"S_ZasvetKristalla2"},   {L"F_B38Kristal1", L"S_ZasvetKristalla1"},
    {L"B27HrustalniyShar", L"S_ZasvetShara"},
};
constexpr const wchar_t* kOverlayDecor[] = {L"A_Uzor_01", L"A_Uzor_02", L"A_Zvezda_01", L"A_Zvezda_02"};
constexpr const wchar_t* kRingHint = L"HintKrug";
constexpr float kUpperGrowth = 1.3f;
constexpr float kLowerGrowth = 1.5f;

// The static model a ray object wraps, or null.
kvrgame::CStaticObject3D* RayModel(CBaseBack& back, const wchar_t* name) {
    auto* ray = dynamic_cast<CROLuchi*>(back.GetObjectByName(name));
    return ray ? ray->GetModel() : nullptr;
}

} // namespace

CLevel_6::CLevel_6(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int i = 0; i < kItems; ++i) {
        // wcsncpy writes no terminator when the name fills all 49 places, so the last element is
        // set by hand.
        std::wcsncpy(items[i].placed, kItemNames[i][0], 49);
        items[i].placed[49] = 0;
        std::wcsncpy(items[i].light, kItemNames[i][1], 49);
        items[i].light[49] = 0;
    }
}

CLevel_6::~CLevel_6() { CBaseLevel::Release(0); }

int CLevel_6::Init(CBaseEpisod* owner, CBaseBack* parent) {
    ritual = 0;
    nextCandle = 1;
    candleTimer = 0.0f;
    candleInterval = 0.1f * RandomFloat01();
    upperTimer = 0.0f;
    lowerTimer = 0.0f;
    lowerShown = 0;
    return CBaseLevel::Init(owner, parent);
}

bool CLevel_6::IsRingHintUp() const { return hintObjectName == kRingHint && GetActiveMode() == 13; }

int CLevel_6::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (EqualsNoCase(event, L"a_back_start")) {
        // Each name flagged here has its own branch in RenderObjectCustom; a name added in one
        // place needs the other too.
        for (const SAltarItem& item : items) {
            SetObjectCustomRender(item.placed, 1);
            SetObjectCustomRender(item.light, 1);
        }
        SetObjectCustomRender(L"S_TenObjects", 1);
        for (const wchar_t* name : kOverlayDecor) SetObjectCustomRender(name, 1);
        sceneTime = 0.0f;
        return 1;
    }
    if (EqualsNoCase(event, L"a_back_beg")) {
        ritual = 1;
        SetObjectVisible(L"A_Overlay_Verh_01", 1, L"alpha+_0.3", 1);
        SetObjectVisible(L"A_Overlay_Verh_02", 1, L"alpha+_0.3", 1);
        return 1;
    }
    // No return here: after the bubble is asked for, the same event still goes on to the ring test
    // below.
    if (EqualsNoCase(event, L"a_HintKrug")) OnHint(kRingHint);
    if (!IsRingHintUp()) return 1;
    if (!IsObjectEvent(event, L"simple", L"region", L"B6R1", L"TR_B6R1")) return 0;
    if (EqualsNoCase(event, L"mc_region_B6R1")) OnHintEnd(kRingHint);
    return 1;
}

int CLevel_6::OnHint(const wchar_t* name) {
    if (!g_profile.tutorialHintsOn) return 0;
    if (name && std::wstring_view(name) == kRingHint && hintBox) {
        hintBox->SelectHint(kRingHint);
        hintBox->ShowHint(kvrmath::Vec3<float>{-46.0f, 0.0f, -153.0f}, 1, 1, 0, 0.0f, 2.0f, 2, 8);
    }
    return CBaseLevel::OnHint(name);
}

int CLevel_6::OnHintEnd(const wchar_t* name) {
    if (name && std::wstring_view(name) == kRingHint) FireEvent(L"a_open_KrugLevel", 0, nullptr, -1);
    return CBaseLevel::OnHintEnd(name);
}

void CLevel_6::UpdateRitual(float dt) {
    // At most one candle lights per call, and time beyond the interval is dropped, not carried on.
    // A draw of 0.5 makes the next wait 0.05 s. candleTimer also runs before the ritual, so the
    // first wait may already be over when it begins.
    if (candleTimer > candleInterval) {
        candleTimer = 0.0f;
        candleInterval = 0.1f * RandomFloat01();
        for (const wchar_t* format : {L"S_OgonSvechi_%.2d", L"S_Otblesk_overlay_%.2d", L"S_OtbleskSvechi_%.2d"}) {
            kvrcore::SwPrintfUnchecked(nameBuffer, 50, format, nextCandle);
            SetObjectVisible(nameBuffer, 1, L"alpha+_0.3", 1);
        }
        ++nextCandle;
    }
    upperTimer += dt;
    // The upper overlays widen first, to 2.3 times at 0.5 s and nearly 4.38 at the end; only then
    // does lowerTimer start and the lower overlay appear.
    if (upperTimer < kUpperGrowth) {
        for (const wchar_t* name : {L"A_Overlay_Verh_01", L"A_Overlay_Verh_02"})
            if (kvrgame::CStaticObject3D* model = RayModel(*this, name)) model->SetScaleX(1.0f + 2.6f * upperTimer);
    } else {
        lowerTimer += dt;
        if (!lowerShown) {
            lowerShown = 1;
            SetObjectVisible(L"A_Overlay_Niz_01", 1, L"alpha+_0.3", 1);
        }
    }
    if (lowerTimer > 0.0f && lowerTimer < kLowerGrowth)
        if (kvrgame::CStaticObject3D* model = RayModel(*this, L"A_Overlay_Niz_01"))
            model->SetScaleX(1.0f + 1.9f * lowerTimer);
    // After candle 54 the counter is 55 and the sequence ends. The candle count decides this, not
    // the growth timers, so quick draws can cut the lower overlay's widening short.
    if (nextCandle > kCandles) {
        ritual = 0;
        for (const wchar_t* name : {L"A_Overlay_Niz_01", L"A_Overlay_Verh_01", L"A_Overlay_Verh_02"})
            SetObjectVisible(name, 0, L"alpha-_1.3", 0);
        SetObjectVisible(L"S_Black_Fon", 0, L"alpha-_2.3", 0);
        for (int i = 1; i <= kCandles; ++i) {
            kvrcore::SwPrintf(nameBuffer, 50, L"S_Zasvet_Otsvechi_%.2d", i);
            SetObjectVisible(nameBuffer, 1, L"alpha+_1.3", 1);
        }
    }
}

void CLevel_6::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    candleTimer += dt;
    sceneTime += dt;
    if (ritual) UpdateRitual(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_6::RenderFloating(kvrgame::CBaseGeometryObject* object, bool light) {
    if (!object) return;
    const float t = sceneTime;
    const float tilt = 0.01f * std::sin(2.0f * t);
    auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(object);
    object->SetRender2D(0);
    if (model) model->GetMesh().SetAllSmooth(0);
    object->SetDirection3D({std::sin(tilt), 0.0f, std::cos(tilt)});
    const kvrmath::Vec3<float> p = object->GetPosition3D();
    // The drift reaches 2 units in x and 1.5 in z; at t = 0 the z offset is already 1.5 * sin(4),
    // about -1.14.
    object->SetPosition3D({p.x + 2.0f * std::sin(1.5f * t), p.y, p.z + 1.5f * std::sin(2.5f * t + 4.0f)});
    if (light) {
        // The pulse swings between 0.2 and 0.4 about three times a second.
        const float pulse = 0.1f * std::sin(20.0f * t) + 0.3f;
        object->SetAlpha(pulse);
        object->Render();
        if (model) model->RenderAsOverlay(pulse);
    } else {
        object->Render();
    }
    // Without this the next frame would add its offset to the shifted place and the object would
    // wander off.
    object->SetPosition3D(p);
}

void CLevel_6::RenderObjectCustom(SBackRenderObject& entry) {
    using kvrcore::EqualsNoCase;
    for (const SAltarItem& item : items) {
        if (EqualsNoCase(entry.nameModel, item.placed)) return RenderFloating(GetObjectByName(item.placed), false);
        if (EqualsNoCase(entry.nameModel, item.light)) return RenderFloating(GetObjectByName(item.light), true);
    }
    if (EqualsNoCase(entry.nameModel, L"S_TenObjects")) return RenderFloating(GetObjectByName(L"S_TenObjects"), false);
    for (const wchar_t* name : kOverlayDecor) {
        if (!EqualsNoCase(entry.nameModel, name)) continue;
        // A decoration whose animation or model is missing draws nothing, yet still counts as
        // handled and does not reach the base.
        if (CMaxAnim* anim = GetMaxAnim(name); anim && anim->GetModel())
            anim->GetModel()->RenderAsOverlay(anim->GetModel()->GetAlpha());
        return;
    }
    CBaseLevel::RenderObjectCustom(entry);
}
