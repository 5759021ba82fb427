/*
 * Turns tutorial events into bubbles and draws the poster together with its mask. The event
 * handler shows and ends bubbles through OnHint and OnHintEnd, and while the door bubble is up it
 * answers 0 to events that are not the poster's. Ending that bubble fires a_beg_HintKrestik,
 * whichever event ended it.
 */
#include "Regions/Region_1_2.h"

#include "KVRGame/StaticObject3D.h"
#include "Regions/RegionDraw.h"
#include "Regions/TutorialBubble.h"

using namespace regiondraw;

namespace {
constexpr const wchar_t* kDoorBubble = L"HintPlakatPodDver";
}

int CRegion_1_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        MarkCustom(*this, {L"S_Plakat", L"S_Alfa"});
        return 1;
    }
    // The bubble events return before the door check below, so they still work while the door
    // bubble is up.
    if (IsEvent(event, L"a_HintPlakatPanel")) {
        OnHint(L"HintPlakatPanel");
        return 1;
    }
    if (IsEvent(event, L"a_HintPlakatPodDver")) {
        OnHintEnd(L"HintPlakatPanel");
        OnHint(kDoorBubble);
        return 1;
    }
    if (IsEvent(event, L"a_HintKrestik")) {
        OnHint(L"HintKrestik");
        return 1;
    }
    if (IsEvent(event, L"a_rehint_panel")) {
        OnHintEnd(kDoorBubble);
        OnHint(L"HintPlakatPanel");
        return 1;
    }
    // While the door bubble is up only the poster's own events pass.
    if (!tutorialbubble::IsUp(*this, kDoorBubble)) return 1;
    if (!IsObjectEvent(event, L"simple", L"push", L"B01Plakat", L"TFP_B01Plakat")) return 0;
    if (IsEvent(event, L"del_push_B01Plakat")) OnHintEnd(kDoorBubble);
    return 1;
}

int CRegion_1_2::OnHint(const wchar_t* name) {
    // When Show returns false, the base class is not told of the hint and 0 goes back.
    if (!tutorialbubble::Show(*this, name,
                              {{L"HintPlakatPanel", {-302.0f, 0.0f, -315.0f}, 0, 8},
                               {kDoorBubble, {-16.0f, 0.0f, -37.0f}, 2, 0},
                               {L"HintKrestik", {240.0f, 0.0f, 288.0f}, 2, 0}}))
        return 0;
    return CBaseRegion::OnHint(name);
}

int CRegion_1_2::OnHintEnd(const wchar_t* name) {
    if (name && std::wstring_view(name) == kDoorBubble) FireEvent(L"a_beg_HintKrestik", 0, nullptr, -1);
    return CBaseRegion::OnHintEnd(name);
}

bool CRegion_1_2::OnNamedEvent(const wchar_t* item) {
    // Taken over only while the door bubble is the current hint and its box exists; at other times
    // the item goes to the base class.
    if (item && std::wstring_view(item) == L"B01Plakat" && hintObjectName == kDoorBubble && hintBox) {
        FireEvent(L"a_del_Plakat", 0, nullptr, -1);
        return true;
    }
    return CBaseRegion::OnNamedEvent(item);
}

void CRegion_1_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (IsEntry(entry, L"S_Alfa")) return;
    if (!IsEntry(entry, L"S_Plakat")) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    SetDepth(1);
    RenderMaskAt(*this, L"S_Alfa", 2.0f);
    if (kvrgame::CBaseGeometryObject* poster = GetObjectByName(L"S_Plakat")) {
        // Only Y is replaced, to put the poster at 1 against the mask's 2; X and Z stay as they
        // are.
        const Vec3f p = poster->GetPosition3D();
        poster->SetPosition3D({p.x, 1.0f, p.z});
        poster->Render();
    }
    SetDepth(0);
}
