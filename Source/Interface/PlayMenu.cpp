/*
 * Runs the play dialog, which starts or continues the main story or the bonus chapter. Show sets
 * what is unlocked and starts the opening; Update then moves the dialog or, once it rests, handles
 * its buttons. The shared g_playMode decides what a click does: 0 accepts either choice, 1 belongs
 * to the main story and 2 to the bonus chapter. Choosing the other one brings up the warning
 * dialog instead of changing screen.
 */
#include "Interface/PlayMenu.h"

#include "Game.h"
#include "Interface/WarningMenu.h"
#include "Profiles/PlayerProfile.h"
#include "Sparkwork/source/ParticleEffect.h"

CPlayMenu::CPlayMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_FADE, DIALOG_OVERLAY) {}

CPlayMenu::~CPlayMenu() {
    CPlayMenu::Release(0);
}

void CPlayMenu::FindChildren() {
    m_main = GetChild(L"B1");
    m_bonus = GetChild(L"B2");
    m_close = GetChild(L"B3");
    m_bonusImage = GetChild(L"Bonus_image_def");
    m_bonusLabel = GetChild(L"L_igratBonus");
    m_lockedLabel = GetChild(L"L_igratBonus_dis");
    m_particleFlag = 0;
    m_effect = std::make_unique<Sparkwork::CParticleEffect>(m_core);
    if (!m_effect->LoadEffect(L"Data\\Particles\\Play_window", 0, 11)) {
        // A failed load leaves the pointer null, and the dialog then works without particles, as
        // each use tests it.
        m_effect.reset();
        return;
    }
    kvrmath::Vec3<float> p = m_effect->GetPosition3D();
    p.x -= 10.0f;
    p.z += 10.0f;
    m_effect->SetPosition3D(p);
}

long CPlayMenu::Release(int flags) {
    m_effect.reset();
    return CDialogMenu::Release(flags);
}

int CPlayMenu::Show() {
    SetVisible(1);
    ClearState();
    m_motion.phase = 0.0f;
    m_motion.state = MENU_STATE_OPENING;
    PlayMenuSound(m_core, L"Otkrytie_okna");
    const int unlocked = g_bonusUnlocked ? 1 : 0;
    if (m_bonus) m_bonus->SetEnable(unlocked);
    if (m_bonusImage) m_bonusImage->SetVisible(unlocked);
    if (m_bonusLabel) m_bonusLabel->SetVisible(unlocked);
    if (m_lockedLabel) {
        m_lockedLabel->SetVisible(!unlocked);
        if (!unlocked) m_lockedLabel->SetAlpha(kLockedAlpha);
    }
    m_particleFlag = 0;
    // The count moves from 1 to 2 here, so the particles play during a single showing of the
    // dialog and not at the next one.
    if (g_storyCompletions == 1) {
        m_particleFlag = 1;
        g_storyCompletions = 2;
    }
    Animate(0.0f);
    return 1;
}

int CPlayMenu::Animate(float dt) {
    // The flag is taken before the step, so the step that ends a motion still uses the form's own
    // alpha.
    const bool moving = m_motion.Moving();
    if (m_motion.Step(*this, dt, nullptr)) SetVisible(0);
    const float alpha = moving ? GetAlpha() : 1.0f;
    if (m_effect && (m_particleFlag || !moving)) m_effect->SetAlpha(alpha);
    // The locked label fades with the dialog but stays dimmer: at a form alpha of 0.5 it gets 0.55
    // * 0.5 = 0.275.
    if (m_lockedLabel) m_lockedLabel->SetAlpha(kLockedAlpha * alpha);
    return 0;
}

long CPlayMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (!GetVisible()) return 0;
    CWarningMenu* warning = GetWarningMenu();
    // While the warning is visible it takes the whole update, so the buttons, motion and particles
    // underneath stand still.
    if (warning && warning->GetVisible()) {
        warning->Update(dt, cursor);
        return 0;
    }
    if (m_particleFlag && m_effect) m_effect->Update(dt, nullptr);
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (m_main) {
        m_main->Update(dt, cursor);
        if (IsClicked(m_main)) {
            if (g_playMode == 0 || g_playMode == 1) {
                g_nextScreen = SCREEN_GAME;
                g_playMode = 1;
            } else if (g_playMode == 2 && warning) {
                warning->Show();
            }
        }
    }
    if (m_bonus) {
        m_bonus->Update(dt, cursor);
        if (IsClicked(m_bonus)) {
            if (g_playMode == 2) {
                g_nextScreen = SCREEN_GAME;
            } else if (g_playMode == 0) {
                g_profile.ResetForNewGame();
                g_nextScreen = SCREEN_GAME;
                g_playMode = 2;
                // The starting step is set after the profile reset, so the reset cannot overwrite
                // it.
                g_profile.resumeStep = L"Step_006";
            } else if (g_playMode == 1 && warning) {
                warning->Show();
            }
        }
    }
    if (m_close) {
        m_close->Update(dt, cursor);
        if (IsClicked(m_close)) Close();
    }
    return 0;
}

long CPlayMenu::Render() {
    if (!GetVisible()) return 0;
    kvrgame::CGUIForm::Render();
    if (m_particleFlag && m_effect) m_effect->Render();
    // The warning is drawn last so that it lies over the dialog and its particles.
    if (CWarningMenu* warning = GetWarningMenu())
        if (warning->GetVisible()) warning->Render();
    return 0;
}

CPlayMenu* GetPlayMenu() {
    return dynamic_cast<CPlayMenu*>(g_playMenu.get());
}
