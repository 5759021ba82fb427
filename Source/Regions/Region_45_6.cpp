/*
 * Runs a four-wheel digit lock whose state lives in globals, with g_digitLockRegion pointing at
 * the region built last. Init loads the button form and hands each wheel its two buttons;
 * a_back_start then finds the digit pictures and resets the wheels. Battery events set flags, and
 * UpdateRegion acts on the plain battery's flag after the wheels have been updated. Drawing of all
 * the wheels hangs on a single custom entry.
 */
#include "Regions/Region_45_6.h"

#include <new>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIForm.h"
#include "Objects/FirePart.h"
#include "Regions/RegionPuzzleUtil.h"

CRegion_45_6* g_digitLockRegion = nullptr;
int32_t g_digitLockSolved = 0;
int32_t g_digitLockBattery = 0;
int32_t g_digitLockChargedBattery = 0;
int32_t g_digitLockLowBatteryFired = 0;
float g_digitLockDigitAlpha = 0.0f;
float g_digitLockBatteryTime = 0.0f;

namespace {

const wchar_t* const kButtonForm = L"Data\\Regions\\Back_45_reg_6_GUI.xml";
// The entry on whose turn the whole lock draws.
const wchar_t* const kLockEntry = L"S_Cufra4_01";
// Increment and decrement button of each wheel.
const wchar_t* const kButtons[CRegion_45_6::kWheels][2] = {
    {L"B_5", L"B_1"}, {L"B_6", L"B_2"}, {L"B_7", L"B_3"}, {L"B_8", L"B_4"}};
constexpr float kFlickerTime = 1.75f;

} // namespace

CRegion_45_6::CRegion_45_6(kvrgame::CGameCore* core) : CBaseRegion(core) {
    g_regionDrift.SetRange(0.0f, 1.0f, 0.05f, 0.13f);
    g_digitLockRegion = this;
}

CRegion_45_6::~CRegion_45_6() {
    delete buttonForm;
    buttonForm = nullptr;
    // The wheels fire through this pointer: it must not outlive the lock.
    if (g_digitLockRegion == this) g_digitLockRegion = nullptr;
    CBaseRegion::Release(0);
}

int CRegion_45_6::Init(CBaseEpisod* owner, CBaseBack* parentBack) {
    // A second Init replaces the form, so the wheels' button pointers into the old one are renewed
    // or nulled in the branches below.
    delete buttonForm;
    buttonForm = new (std::nothrow) kvrgame::CGUIForm(m_core);
    if (!buttonForm || buttonForm->Load(kButtonForm, 3) < 0) {
        kvrcore::InitError(L"Load %s", kButtonForm);
        kvrcore::ErrorAddFileAndLine(L"Source\\Regions\\Region_45_6", 84);
        kvrcore::AddDebugError();
        for (SDigitWheel& wheel : wheels) wheel.increment = wheel.decrement = nullptr;
    } else {
        buttonForm->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
        for (int w = 0; w < kWheels; ++w) {
            wheels[w].increment = buttonForm->GetChild(kButtons[w][0]);
            wheels[w].decrement = buttonForm->GetChild(kButtons[w][1]);
        }
    }
    return CBaseRegion::Init(owner, parentBack);
}

int CRegion_45_6::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    const wchar_t* name = event ? event : L"";
    if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        SetObjectCustomRender(kLockEntry, 1);
        for (int w = 0; w < kWheels; ++w) {
            // Names count from 1 and arrays from 0: the fourth wheel's first digit is S_Cufra4_01,
            // which is also the entry the lock draws on.
            for (int k = 1; k <= SDigitWheel::kDigits; ++k)
                wheels[w].digits[k - 1] = GetObjectByName(regionpuzzle::Format(L"S_Cufra%i_%.2d", w + 1, k).c_str());
            // Index 9 stands for digit 10, which has no place in the solution, so a lock that was
            // just reset is not already solved.
            wheels[w].index = 9;
        }
        g_digitLockSolved = 0;
        g_digitLockLowBatteryFired = 0;
    } else if (kvrcore::EqualsNoCase(name, L"a_b45r6_battery_set")) {
        g_digitLockBattery = 1;
        // A new battery gets 1.75 s before the low report, and clearing the flag lets that report
        // fire again.
        g_digitLockBatteryTime = kFlickerTime;
        g_digitLockLowBatteryFired = 0;
    } else if (kvrcore::EqualsNoCase(name, L"a_b45r6_battery_not_set")) {
        g_digitLockBattery = 0;
    } else if (kvrcore::EqualsNoCase(name, L"a_b45r6_charged_battery_set")) {
        g_digitLockChargedBattery = 1;
    } else if (kvrcore::EqualsNoCase(name, L"a_b45r6_charged_battery_not_set")) {
        g_digitLockChargedBattery = 0;
    }
    return 1;
}

bool CRegion_45_6::IsSolved() const {
    // The solution holds digits from 1 and the wheels hold indices from 0, so 5, 8, 4, 7 matches
    // indices 4, 7, 3, 6.
    for (int w = 0; w < kWheels; ++w)
        if (wheels[w].index != kSolution[w] - 1) return false;
    return true;
}

void CRegion_45_6::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    if (cursor)
        for (SDigitWheel& wheel : wheels) wheel.Update(dt, cursor);
    // The flag is set before the event fires, so completion is reported once until a_back_start
    // clears it, even while the wheels go on matching.
    if (!g_digitLockSolved && IsSolved()) {
        g_digitLockSolved = 1;
        regionpuzzle::Fire(*this, L"a_b45r6_complete");
    }
    if (g_digitLockBatteryTime > 0.0f) g_digitLockBatteryTime -= dt;
    // With updates of 0.5 s the time runs 1.25, 0.75, 0.25, -0.25 and the report goes out on the
    // fourth. A battery taken out earlier prevents it.
    if (g_digitLockBattery && g_digitLockBatteryTime <= 0.0f && !g_digitLockLowBatteryFired) {
        g_digitLockLowBatteryFired = 1;
        regionpuzzle::Fire(*this, L"a_b45_low_battery");
    }
    g_regionDrift.Update(dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

void CRegion_45_6::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kLockEntry)) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    // The window's alpha and the frame's scale and position are passed on before the wheels
    // render, so they belong to this frame.
    g_digitLockDigitAlpha = windowAlpha;
    if (buttonForm) {
        if (frameForm) {
            buttonForm->SetScale(frameForm->GetScale());
            buttonForm->SetPosition3D(frameForm->GetPosition3D());
        }
        buttonForm->SetAlpha(windowAlpha);
    }
    for (SDigitWheel& wheel : wheels) wheel.Render();
}
