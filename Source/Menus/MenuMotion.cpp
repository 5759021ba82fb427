/*
 * Blends a menu form's position, scale and alpha with one weight that runs from 0 to 1. Opening
 * and closing both restart the phase and set the state; Step then advances the phase, turns it
 * into the weight and goes idle once it reaches pi. The style table gives the outer end points,
 * and the styles that move share one resting place.
 */
#include "Menus/MenuMotion.h"

#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/StaticObject3D.h"

using Vec3f = kvrmath::Vec3<float>;

const Vec3f kMenuRest{516.0f, 380.0f, 0.0f};
const Vec3f kDialogAnchor{516.0f, 388.0f, 0.0f};

// The style is used directly as the array index, so the rows must keep the order of EMenuStyle.
const SMenuStyle& GetMenuStyle(EMenuStyle style) {
    static const SMenuStyle kStyles[] = {
        {{616, 450, 0}, {636, 420, 0}, {150, 320, 0}, 0.2f, true}, // centre
        {{100, 600, 0}, {100, 600, 0}, {0, 380, 0}, 0.5f, true},   // slide
        {{516, -200, 0}, {516, -200, 0}, {0, 380, 0}, 0.2f, true}, // drop
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0f, false},            // fade
    };
    return kStyles[style];
}

void PlayMenuSound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (core && core->GetSound()) core->GetSound()->Play(name, 0.0f, 1);
}

kvrgame::CStaticObject3D* CreateDarkeningQuad(kvrgame::CGameCore* core) {
    auto* quad = new kvrgame::CStaticObject3D(core);
    if (!quad->LoadModel(L"BK_game_panel.KVRM", L"Alpha_ekran", 11, 2))
        KVR_LOG_ERROR(L"Load game panel Alpha_ekran");
    return quad;
}

float SMenuMotion::Ease(float phase) {
    return (std::sin(phase - kMenuHalfPi) + 1.0f) / 2.0f;
}

void SMenuMotion::Open(kvrgame::CGUIForm& form, kvrgame::CStaticObject3D* quad) {
    form.ClearState();
    OpenKeepState(form);
    if (quad) quad->SetAlpha(0.0f);
}

void SMenuMotion::OpenKeepState(kvrgame::CGUIForm& form) {
    const SMenuStyle& s = GetMenuStyle(style);
    // This place holds only until the first Step, which then blends from the style's start point.
    if (s.moves) form.SetPosition2D(s.show, 1);
    phase = 0.0f;
    state = MENU_STATE_OPENING;
    PlayMenuSound(form.GetGameCore(), L"Otkrytie_okna");
}

void SMenuMotion::Close(kvrgame::CGUIForm& form) {
    form.ClearState();
    phase = 0.0f;
    state = MENU_STATE_CLOSING;
    PlayMenuSound(form.GetGameCore(), L"Zakrytie_okna");
}

bool SMenuMotion::Step(kvrgame::CGUIForm& form, float dt, kvrgame::CStaticObject3D* quad) {
    if (state == MENU_STATE_OPENING)
        phase += dt * kMenuOpenSpeed;
    else if (state == MENU_STATE_CLOSING)
        phase += dt * kMenuCloseSpeed;
    else {
        state = MENU_STATE_IDLE;
        return false;
    }
    // Taken before the state can turn idle below, because the branches and the result still need
    // to know which motion this was.
    const bool closing = state == MENU_STATE_CLOSING;
    float b;
    if (phase >= kMenuPi) {
        state = MENU_STATE_IDLE;
        form.SetRender2D(1);
        // Past pi the eased value would fall again, so the last step uses exactly 1 however far
        // the phase overshot.
        b = 1.0f;
    } else {
        b = Ease(phase);
    }
    const SMenuStyle& s = GetMenuStyle(style);
    if (!closing) {
        form.SetAlpha(b);
        if (s.moves) {
            // Grows from 0.2 to 1: at b = 0.5 it is 0.5 + 0.5 * 0.2 = 0.6.
            const float scale = b + (1.0f - b) * 0.2f;
            form.SetScaleX(scale);
            form.SetScaleY(scale);
            form.SetPosition2D(s.start * (1.0f - b) + kMenuRest * b, 1);
        }
        if (quad) quad->SetAlpha(kMenuQuadAlpha * b);
    } else {
        form.SetAlpha(1.0f - b);
        if (s.moves) {
            // Shrinks from 1 to endScale: with 0.5 and b = 0.5 it is 0.5 + 0.25 = 0.75.
            const float scale = (1.0f - b) + b * s.endScale;
            form.SetScaleX(scale);
            form.SetScaleY(scale);
            form.SetPosition2D(kMenuRest * (1.0f - b) + s.end * b, 1);
        }
        if (quad) quad->SetAlpha(kMenuQuadAlpha * (1.0f - b));
    }
    return closing && state == MENU_STATE_IDLE;
}
