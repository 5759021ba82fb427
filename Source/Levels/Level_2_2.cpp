/*
 * Lets the angel statue answer events and draw requests first, and handles what it leaves. The
 * spider and the diary hint are the scene's own part: OnActionEvent starts them, and OnHint places
 * the diary bubble. While that bubble is up, events that reach the end of OnActionEvent are
 * answered with 0.
 */
#include "Levels/Level_2_2.h"

#include "Interface/HintMenu.h"
#include "KVRCore/Text.h"
#include "Objects/ROMoveSpline.h"
#include "Profiles/PlayerProfile.h"

namespace {
constexpr const wchar_t* kDiaryHint = L"HintDnevnik";
} // namespace

CLevel_2_2::CLevel_2_2(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_2_2::~CLevel_2_2() {
    statue.Free();
    CBaseLevel::Release(0);
}

int CLevel_2_2::Init(CBaseEpisod* owner, CBaseBack* parent) {
    statue.Init(m_core, CAngelStatue::kFeatherEffect);
    return CBaseLevel::Init(owner, parent);
}

bool CLevel_2_2::IsDiaryHintUp() const { return hintObjectName == kDiaryHint && GetActiveMode() == 13; }

int CLevel_2_2::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (statue.OnEvent(*this, event)) {
        // The statue takes this event, so the lookup has to sit inside its branch. A missing
        // object or another type gives null, and a_pauk_start then moves nothing.
        if (EqualsNoCase(event, L"a_back_start")) spider = dynamic_cast<CROMoveSpline*>(GetObjectByName(L"O_paukpolzet_01"));
        return 1;
    }
    if (EqualsNoCase(event, L"a_pauk_start")) {
        if (spider) {
            spider->RestartMove();
            spider->StartMove();
        }
        return 1;
    }
    if (EqualsNoCase(event, L"a_HintDnevnik")) {
        if (!g_profile.diaryHintShown) {
            // Set before the call, so a repeated event does not ask for the hint again.
            g_profile.diaryHintShown = 1;
            OnHint(kDiaryHint);
        }
    } else if (EqualsNoCase(event, L"a_end_HintDnevnik")) {
        OnHintEnd(kDiaryHint);
    }
    // The diary bubble has no object that stays allowed.
    return IsDiaryHintUp() ? 0 : 1;
}

void CLevel_2_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (!statue.Render(*this, entry)) CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_2_2::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    statue.Update(*this, dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

int CLevel_2_2::OnHint(const wchar_t* name) {
    if (!g_profile.tutorialHintsOn) return 0;
    // name is tested first because a string view must not be built from null.
    if (name && std::wstring_view(name) == kDiaryHint && hintBox) {
        hintBox->SelectHint(kDiaryHint);
        hintBox->ShowHint(kvrmath::Vec3<float>{-426.0f, 0.0f, -267.0f}, 1, 1, 0, 0.0f, 2.0f, 0, 8);
    }
    return CBaseLevel::OnHint(name);
}
