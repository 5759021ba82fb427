#pragma once
// The opening and closing of a menu: an eased phase from 0 to pi that moves, scales and fades the form (and
// the darkening quad of the modal dialogs) in one of four styles. One SMenuMotion per menu; the menu calls
// Open / Close from its Show / Close and Step from its Animate, and does its own end action when Step answers
// that a closing has ended.
#include "KVRCore/KVRMath.h"

namespace kvrgame {
class CGUIForm;
class CGameCore;
class CStaticObject3D;
} // namespace kvrgame

enum EMenuStyle {
    MENU_STYLE_CENTRE,
    MENU_STYLE_SLIDE,
    MENU_STYLE_DROP,
    MENU_STYLE_FADE,
};

enum EMenuState {
    MENU_STATE_CLOSING = -1,
    MENU_STATE_IDLE = 0,
    MENU_STATE_OPENING = 1,
};

// Where a style puts the form (1024 x 768 interface coordinates).
struct SMenuStyle {
    kvrmath::Vec3<float> show;  // where Show puts the form
    kvrmath::Vec3<float> start; // the opening starts here
    kvrmath::Vec3<float> end;   // the closing ends here
    float endScale;             // scale at the end of the closing
    bool moves;                 // false: only the alpha changes
};

const SMenuStyle& GetMenuStyle(EMenuStyle style);

inline constexpr float kMenuPi = 3.1415927f;
inline constexpr float kMenuHalfPi = 1.5707964f;
inline constexpr float kMenuOpenSpeed = 5.0f;
inline constexpr float kMenuCloseSpeed = 7.0f;
inline constexpr float kMenuQuadAlpha = 0.7f;
extern const kvrmath::Vec3<float> kMenuRest; // every style's resting place
extern const kvrmath::Vec3<float> kDialogAnchor;

struct SMenuMotion {
    EMenuStyle style = MENU_STYLE_CENTRE;
    int state = MENU_STATE_IDLE;
    float phase = 0.0f;

    bool Moving() const { return state != MENU_STATE_IDLE; }
    // ClearState, the style's show position, phase 0, opening, quad alpha 0, "Otkrytie_okna".
    void Open(kvrgame::CGUIForm& form, kvrgame::CStaticObject3D* quad);
    // The same without ClearState (the Esc menu's opening).
    void OpenKeepState(kvrgame::CGUIForm& form);
    // ClearState, phase 0, closing, "Zakrytie_okna"; the form stays where it is.
    void Close(kvrgame::CGUIForm& form);
    // One step of dt seconds; true when a closing has ended in this step.
    bool Step(kvrgame::CGUIForm& form, float dt, kvrgame::CStaticObject3D* quad);
    // The eased value of a phase: (sin(phase - pi/2) + 1) / 2.
    static float Ease(float phase);
};

// Plays a menu sound once ("Otkrytie_okna", "Zakrytie_okna") on the core's sound system, when there is one.
void PlayMenuSound(kvrgame::CGameCore* core, const wchar_t* name);

// The darkening quad "Alpha_ekran" of "BK_game_panel.KVRM"; created and kept even when the load fails
// (logged "Load game panel Alpha_ekran").
kvrgame::CStaticObject3D* CreateDarkeningQuad(kvrgame::CGameCore* core);
