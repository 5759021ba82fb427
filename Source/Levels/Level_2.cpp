/*
 * Joins a flickering lamp and two tutorial hints. The start event starts the flicker and takes
 * over the lamp's drawing; UpdateLevel then advances the light, and the drawing hook reads its
 * alpha. Hint events go through OnHint to the shared tutorial table.
 */
#include "Levels/Level_2.h"

#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Levels/TutorialBubbles.h"

namespace {

const wchar_t kLamp[] = L"A_svetNeGorit";

const STutorialBubble kBubbles[] = {
    {L"HintHog", {76, 0, -80}, 2, 8, L"simple", L"hog", L"Kreslo", L"TH_Kreslo", L"mc_hog_Kreslo", nullptr,
     L"a_end_HintHog", nullptr},
    {L"HintMorph", {349, 0, -117}, 2, 8, L"simple", L"morph", L"B0-2", L"TMO_B0-2", L"mc_morph_B0-2", nullptr,
     nullptr, nullptr},
};
const CTutorialBubbles kTutorial(kBubbles);

} // namespace

CLevel_2::CLevel_2(kvrgame::CGameCore* core) : CBaseLevel(core), light({3.0f, 2.0f, 0.4f, 0.3f, 0.1f}) {}

int CLevel_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        light.Start();
        SetObjectCustomRender(kLamp, 1);
    } else if (kvrcore::EqualsNoCase(event, L"a_HintHog")) {
        OnHint(L"HintHog");
    } else if (kvrcore::EqualsNoCase(event, L"a_HintMorph")) {
        OnHint(L"HintMorph");
    }
    // The tutorial has the last word on each event that gets here, including the start and hint
    // events already handled above.
    return kTutorial.Gate(*this, event);
}

int CLevel_2::OnHint(const wchar_t* name) {
    return kTutorial.Show(*this, name);
}

void CLevel_2::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateLightFlicker(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kLamp)) {
        // Other entries go straight to CBaseBack's drawing, past CBaseLevel.
        CBaseBack::RenderObjectCustom(entry);
        return;
    }
    kvrgame::CBaseGeometryObject* lamp = GetGeometryObject(kLamp);
    // Without the lamp object nothing is drawn for this entry.
    if (!lamp) return;
    lamp->SetAlpha(light.GetAlpha());
    lamp->Render();
}
