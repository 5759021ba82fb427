/*
 * Steps a digit wheel by its two buttons and draws the digit it stands on. The wheel keeps only
 * its index; the lock's shared globals decide what a press does and which digit shows, and a
 * solved lock no longer turns. The index counts from 0, so the starting 9 shows digit 10.
 */
#include "Regions/DigitWheel.h"

#include "KVRGame/GUIBaseObject.h"
#include "KVRGame/MouseCursor.h"
#include "Objects/FirePart.h"
#include "Regions/Region_45_6.h"

void SDigitWheel::Next() {
    index = index + 1 >= kDigits ? 0 : index + 1;
}

void SDigitWheel::Previous() {
    index = index - 1 < 0 ? kDigits - 1 : index - 1;
}

void SDigitWheel::Update(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGUIBaseObject* buttons[2] = {increment, decrement};
    for (int i = 0; i < 2; ++i) {
        kvrgame::CGUIBaseObject* button = buttons[i];
        if (!button) continue;
        button->Update(dt, cursor);
        // The solved test covers presses only; the buttons still update and show the hover cursor
        // afterwards.
        const unsigned event = button->GetEvent();
        if (!g_digitLockSolved && (event & kvrgame::GUI_EVENT_PRESS)) {
            if (g_digitLockChargedBattery) {
                if (i == 0)
                    Next();
                else
                    Previous();
            } else if (g_digitLockRegion) {
                g_digitLockRegion->FireEvent(L"a_b45_mess_about_no_battery", 0, nullptr, -1);
            }
        }
        if ((event & kvrgame::GUI_EVENT_HOVER) && cursor) cursor->SetCursor(L"cur_click", 0);
    }
}

void SDigitWheel::Render() {
    if (g_digitLockBattery) {
        // A plain battery takes precedence over a charged one. Its flicker uses digits[9] whatever
        // the index is, and at time 0 no digit is drawn.
        if (g_digitLockBatteryTime > 0.0f && digits[kDigits - 1]) {
            digits[kDigits - 1]->SetAlpha(g_regionDrift.GetValue());
            digits[kDigits - 1]->Render();
        }
    } else if (g_digitLockChargedBattery && index >= 0 && index < kDigits && digits[index]) {
        digits[index]->SetAlpha(g_digitLockDigitAlpha);
        digits[index]->Render();
    }
    kvrgame::CGUIBaseObject* buttons[2] = {increment, decrement};
    for (kvrgame::CGUIBaseObject* button : buttons) {
        if (!button) continue;
        button->RotateAxisY(0.01f);
        button->Render();
    }
}
