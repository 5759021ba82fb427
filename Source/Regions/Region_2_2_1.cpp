/*
 * Loads a name plate form in Init, fills in and scales the player's name at a_back_start, and
 * draws the plate on S_Reg1's turn with the window's alpha, scale and position. If the form cannot
 * be made or loaded, the pointer stays null and the region works without it.
 */
#include "Regions/Region_2_2_1.h"

#include <new>

#include "Game.h"
#include "KVRGame/GUIForm.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

CRegion_2_2_1::~CRegion_2_2_1() {
    delete namePlate;
    namePlate = nullptr;
    CBaseRegion::Release(0);
}

float CRegion_2_2_1::LabelScale(float width) {
    if (width < 1.0f) width = 1.0f;
    // A width of 370 gives 0.5 and 200 gives 0.925; 190 gives about 0.97 and is raised to 1, while
    // a short name's result above 1 is cut to 1.
    const float s = 185.0f / width;
    return s > 0.95f ? 1.0f : s;
}

int CRegion_2_2_1::Init(CBaseEpisod* owner, CBaseBack* parent) {
    delete namePlate;
    namePlate = new (std::nothrow) kvrgame::CGUIForm(GetGameCore());
    if (namePlate && namePlate->Load(L"Data\\Interface\\Region_2_2_1.xml", 3) < 0) {
        delete namePlate;
        namePlate = nullptr;
    }
    if (namePlate) namePlate->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
    return CBaseRegion::Init(owner, parent);
}

void CRegion_2_2_1::ReInitForm() {
    if (namePlate) namePlate->ReInit();
    CBaseRegion::ReInitForm();
}

int CRegion_2_2_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (!IsEvent(event, L"a_back_start")) return 1;
    if (kvrgame::CGUIBaseObject* label = namePlate ? namePlate->GetChild(L"Text") : nullptr) {
        label->SetText(g_profile.name);
        // Measured after SetText, so the width is that of the new name.
        const float s = LabelScale(label->GetTextWidth());
        label->SetScale({s, s, s});
    }
    MarkCustom(*this, {L"S_Reg1"});
    return 1;
}

void CRegion_2_2_1::RenderObjectCustom(SBackRenderObject& entry) {
    // The base class draws first, so the plate comes after S_Reg1 itself.
    CBaseRegion::RenderObjectCustom(entry);
    if (!IsEntry(entry, L"S_Reg1") || !namePlate) return;
    namePlate->SetAlpha(windowAlpha);
    if (frameForm) {
        namePlate->SetScale(frameForm->GetScale());
        namePlate->SetPosition3D(frameForm->GetPosition3D());
    }
    namePlate->Render();
}
