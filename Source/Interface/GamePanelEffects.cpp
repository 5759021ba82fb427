// The game panel's recharging buttons, hint and morph rings, and the ghost window.
#include <algorithm>
#include <cmath>

#include "AppConfig.h"
#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Profiles/PlayerProfile.h"

using kvrgame::CStaticObject3D;
using kvrgame::Vec3f;

namespace {
// A ring's silhouette in blue, then its glow.
void DrawRing(CStaticObject3D* ring, float shadowAlpha, float overlay) {
    ring->RenderShadow(0.0f, 0.0f, shadowAlpha, 0.3f, 0.3f, 1.0f, 0.5f * shadowAlpha);
    ring->RenderAsOverlay(overlay);
}

// The alpha and scale of a ring at one moment, worked out by RingLook and shared by both rings of
// a pair.
struct SRingLook {
    float alpha;
    float scale;
};

// Fades a ring in over 0.7 seconds while it shrinks from 8 times its size to 1: at t = 0.35, g is
// 0.5, alpha is 0.5 and scale is 1 + 7 * 0.75 = 6.25. It then holds until 3 seconds and loses
// alpha at 2 per second, reaching 0 at 3.5, where UpdateEffects switches the hint timers off.
SRingLook RingLook(float t, bool clampAlpha) {
    const float g = t / 0.7f;
    SRingLook look{g < 1.0f ? g : 1.0f, g < 1.0f ? 1.0f + 7.0f * (1.0f - g * g) : 1.0f};
    if (t > 3.0f) {
        look.alpha = 1.0f - (t - 3.0f) * 2.0f;
        if (clampAlpha) look.alpha = std::max(look.alpha, 0.0f);
    }
    return look;
}
} // namespace

// The periods share their index with m_mode: 0 is the hint, 1 the hog hint and 2 the skip. They
// must be set before RechargeStep runs, since it compares the timer with them and divides by them.
void CGamePanel::SetRechargePeriods() {
    if (g_config.IsCheatOn()) {
        m_periods[0] = m_periods[1] = m_periods[2] = 3.0f;
        return;
    }
    switch (g_profile.difficulty) {
    case 1:
        m_periods[0] = 60.0f;
        m_periods[1] = 30.0f;
        m_periods[2] = 120.0f;
        break;
    case 2:
        m_periods[0] = 120.0f;
        m_periods[1] = 60.0f;
        m_periods[2] = 120.0f;
        break;
    default:
        m_periods[0] = m_periods[1] = m_periods[2] = 60.0f;
        break;
    }
}

void CGamePanel::RechargeStep(float dt) {
    // Other modes have no timer, and the mode is also the index into m_periods.
    if (m_mode < 0 || m_mode > 2) return;
    float& timer = m_mode == 0   ? g_profile.hintTimer
                   : m_mode == 1 ? g_profile.hogHintTimer
                                 : g_profile.skipTimer;
    const float period = m_periods[m_mode];
    kvrgame::CGUIBaseObject* button = m_mode == 2 ? m_bSkip : m_bHint;
    CStaticObject3D* overlay = m_mode == 2 ? m_alphaSkip.get() : m_alphaHint.get();
    // The button is hidden first and shown again only if this step finds the timer ready. Modes 0
    // and 1 share the hint button and its overlay.
    if (button) button->SetVisible(0);
    timer += dt;
    // A timer that is not a number (a damaged profile) counts as ready.
    if (!std::isfinite(timer) || timer > period) {
        if (button) button->SetVisible(1);
        // Parking the timer just past the period keeps it from growing and lets the next step find
        // it ready again.
        timer = period + 1.0f;
        return;
    }
    if (!overlay) return;
    // The overlay shrinks from full size to a twentieth of it. With a period of 60 and a timer of
    // 30 the scale is 1 - 0.5 * 0.95 = 0.525.
    const float scale = 1.0f - timer / period * 0.95f;
    if (m_mode == 2)
        overlay->SetScaleX(scale);
    else
        overlay->SetScaleZ(scale);
}

// RechargeStep wants the timer above the period, not equal to it, so the small extra step carries
// it over and shows the button at once in mode 0. In another mode that step goes to the other
// timer, and the hint becomes ready on the first step after mode 0 returns.
void CGamePanel::RechargeHint() {
    g_profile.hintTimer = m_periods[0];
    RechargeStep(0.1f);
}

void CGamePanel::RechargeHogHint() {
    g_profile.hogHintTimer = m_periods[1];
    RechargeStep(0.1f);
}

void CGamePanel::RenderRechargeButtons() {
    if (m_mode < 0 || m_mode > 2) return;
    const bool skip = m_mode == 2;
    CStaticObject3D* dis = skip ? m_skipDis.get() : m_hintDis.get();
    CStaticObject3D* def = skip ? m_skipDef.get() : m_hintDef.get();
    CStaticObject3D* overlay = skip ? m_alphaSkip.get() : m_alphaHint.get();
    kvrgame::CGUIBaseObject* button = skip ? m_bSkip : m_bHint;
    const float period = m_periods[m_mode];
    const float timer = m_mode == 0   ? g_profile.hintTimer
                        : m_mode == 1 ? g_profile.hogHintTimer
                                      : g_profile.skipTimer;
    if (dis) dis->Render();
    // RechargeStep decides the visibility, so a visible button means the recharge is over and the
    // partly filled picture is not needed.
    if (button && button->GetVisible()) {
        button->Render();
        return;
    }
    if (!overlay || !def) return;
    kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr;
    if (render) render->SetZEnable(1);
    overlay->RenderTruncateTexture();
    def->Render();
    if (render) render->SetZEnable(0);
    const float left = period - timer;
    // One pulse in the last second of the wait: the sine is 0 with a second left, 1 at half a
    // second and 0 again at the end.
    if (left < 1.0f) {
        const float flash = std::sin(kPi * left);
        if (m_mode == 0)
            def->RenderAsOverlay(flash);
        else
            def->RenderAsOverlayZ(flash);
    }
}

// ---- hint rings

void CGamePanel::StartHintEffect(const Vec3f& position, kvrgame::CBaseGeometryObject* object, int channel) {
    // Any channel number other than 1 lands on channel 0. Starting a channel that is already
    // running restarts it from zero.
    SEffectTimer& c = m_hintChannels[channel == 1 ? 1 : 0];
    c.position = position;
    PlaySound(L"Poyavlenie_podskazki");
    c.time = 0.0f;
    c.on = true;
    if (m_innerHint) m_innerHint->SetPosition3D(position);
    if (m_outerHint) m_outerHint->SetPosition3D(position);
    // Both channels share this one object, so the latest call wins. The pointer is borrowed and
    // stays set after the rings end, until ResetEffects or another start, so the object must live
    // that long.
    m_hintObject = object;
    if (object) m_hintObjectPos = object->GetPosition3D();
}

void CGamePanel::UpdateEffects(float dt, kvrgame::CMouseCursor* cursor) {
    // A ring on a panel item holds the scene rings back for its first half second.
    const bool free = !m_itemHint.on || m_itemHint.time > 0.5f;
    SEffectTimer& c0 = m_hintChannels[0];
    SEffectTimer& c1 = m_hintChannels[1];
    if (c0.on && free) {
        c0.time += dt;
        if (c0.time > 3.5f) c0.on = false;
    }
    // Channel 1 waits until channel 0's clock has passed 0.75 seconds, so two channels started
    // together appear one after the other. Channel 0 keeps its last time when it switches off,
    // which lets channel 1 run on to its own end.
    if (c1.on && free && c0.time > 0.75f) {
        c1.time += dt;
        if (c1.time > 3.5f) c1.on = false;
    }
    if (m_itemHint.on) {
        m_itemHint.time += dt;
        if (m_itemHint.time > 3.5f) m_itemHint.on = false;
    }
    if (m_morph.on) {
        m_morph.time += dt;
        if (m_morph.time > 3.0f) m_morph.on = false;
    }
    UpdateGhostWindow(dt, cursor);
    UpdateBookTimer(dt);
}

bool CGamePanel::RenderHintEffects(const kvrgame::Mat4f& world) {
    const kvrgame::Mat4f identity = kvrgame::Mat4f::Identity();
    for (const SEffectTimer& c : m_hintChannels) {
        // A channel that is off is still drawn, with alpha 0.
        const SRingLook look = c.on ? RingLook(c.time, true) : SRingLook{0.0f, 1.0f};
        if (m_hintObject) {
            // The object belongs to the scene, so it is moved to the place stored at the start of
            // the hint, drawn, and put back. Its alpha is left at 1, not at its earlier value.
            const Vec3f was = m_hintObject->GetPosition3D();
            m_hintObject->SetPosition3D(m_hintObjectPos);
            m_hintObject->SetAlpha(look.alpha);
            m_hintObject->SetWorldMatrix3D(world);
            m_hintObject->Render();
            m_hintObject->SetAlpha(1.0f);
            m_hintObject->SetPosition3D(was);
            m_hintObject->SetWorldMatrix3D(identity);
        }
        CStaticObject3D* rings[2] = {m_innerHint.get(), m_outerHint.get()};
        for (int r = 0; r < 2; ++r) {
            if (!rings[r]) continue;
            // The two rings turn in opposite directions at one radian per second.
            const float angle = r == 0 ? c.time : -c.time;
            // Both channels draw with the same two ring models, so place, direction and scale are
            // set again for each channel.
            rings[r]->SetPosition3D(c.position);
            rings[r]->SetDirection3D(Vec3f(std::cos(angle), 0.0f, std::sin(angle)));
            rings[r]->SetScale(Vec3f(look.scale, 1.0f, look.scale));
            rings[r]->SetWorldMatrix3D(world);
            DrawRing(rings[r], look.alpha, look.alpha);
            rings[r]->SetWorldMatrix3D(identity);
        }
    }
    return m_hintChannels[0].on || m_hintChannels[1].on;
}

void CGamePanel::HintPanelItem(const std::wstring& name) {
    PlaySound(L"Poyavlenie_podskazki");
    // Asking for the position also pages the row, so the ring lands on a visible slot.
    m_itemHint.position = GetItemPosition(name, 1);
    m_itemHint.on = true;
    m_itemHint.time = 0.0f;
    // The item in the cursor is not in its slot, so no ring is shown there, though the sound has
    // been played.
    if (IsCursorItem(name.c_str())) m_itemHint.on = false;
}

bool CGamePanel::RenderPanelHintEffect() {
    if (!m_itemHint.on) return false;
    const SRingLook look = RingLook(m_itemHint.time, false);
    CStaticObject3D* rings[2] = {m_innerHint.get(), m_outerHint.get()};
    for (int r = 0; r < 2; ++r) {
        if (!rings[r]) continue;
        const float angle = r == 0 ? m_itemHint.time : -m_itemHint.time;
        // These models are also used for the scene hints, so their place and size are put back
        // afterwards. The direction is not, because RenderHintEffects sets its own before drawing.
        const Vec3f was = rings[r]->GetPosition3D();
        const Vec3f wasScale = rings[r]->GetScale();
        rings[r]->SetPosition3D(m_itemHint.position);
        rings[r]->SetDirection3D(Vec3f(std::cos(angle), 0.0f, std::sin(angle)));
        rings[r]->SetScale(Vec3f(0.75f * look.scale, 0.75f, 0.75f * look.scale));
        DrawRing(rings[r], look.alpha, look.alpha);
        rings[r]->SetPosition3D(was);
        rings[r]->SetScale(wasScale);
    }
    return true;
}

void CGamePanel::StartMorphEffect(const Vec3f& position, kvrgame::CBaseGeometryObject* object) {
    m_morph.time = 0.0f;
    m_morph.position = position;
    m_morphObject = object;
    m_morph.on = true;
    if (m_morph1) m_morph1->SetPosition3D(position);
    if (m_morph2) m_morph2->SetPosition3D(position);
}

bool CGamePanel::RenderMorphEffect() {
    if (!m_morph.on) return false;
    const float t = m_morph.time;
    // The morph rings fade in over 0.3 seconds, hold, and fade out from 2.5 to 3 seconds; at t =
    // 2.75 the factor is 0.5. UpdateEffects ends the effect past 3 seconds.
    float a = std::min(t / 0.3f, 1.0f);
    if (t > 2.5f) a = 1.0f - (t - 2.5f) * 2.0f;
    CStaticObject3D* rings[2] = {m_morph1.get(), m_morph2.get()};
    for (int r = 0; r < 2; ++r) {
        if (!rings[r]) continue;
        const float angle = r == 0 ? t : -t;
        rings[r]->SetDirection3D(Vec3f(std::cos(angle), 0.0f, std::sin(angle)));
        rings[r]->RenderShadow(0.0f, 0.0f, 0.1f * a, 0.3f, 0.3f, 1.0f, 0.1f * a);
        rings[r]->RenderAsOverlay(0.5f * a);
    }
    if (m_morphObject) m_morphObject->Render();
    return true;
}

// ---- ghost objects

void CGamePanel::TakeGhostObject() {
    if (!m_ghostShown) {
        m_ghostShown = true;
        // This is the moment the slide-in begins. A ghost taken while the window is already out
        // changes the count but does not restart the window.
        m_ghostTime = 1.5f;
    }
    g_profile.ghostCount += 1;
    if (m_lGhost) m_lGhost->SetText(kvrcore::FormatW(L"%i/42", static_cast<int>(g_profile.ghostCount)));
    PlaySound(L"Vzyatie_prizrachnogo_obekta");
}

void CGamePanel::UpdateGhostWindow(float dt, kvrgame::CMouseCursor* cursor) {
    if (!m_ghostShown) return;
    m_ghostTime += dt;
    if (m_ghostTime > 5.5f) {
        m_ghostTime = 0.0f;
        m_ghostShown = false;
        // The menu waits until the window has slid away, and the profile flag keeps it from being
        // shown again.
        if (g_profile.ghostCount >= 42) {
            if (g_profile.allGhostsFound == 0 && g_allMorphMenu) g_allMorphMenu->Show(0);
            g_profile.allGhostsFound = 1;
        }
        return;
    }
    kvrcore::CInputSystem* input = Input();
    // A click closes the window only while it stands still. Jumping to 5 seconds starts the slide
    // out from offset 0, so the window does not jerk.
    if (m_ghostTime > 2.0f && m_ghostTime < 5.0f && cursor && input && input->IsButton(0, 1) &&
        m_ghostClose && m_ghostClose->PickOrthoPointY(cursor->GetPosition3D(1))) {
        m_ghostTime = 5.0f;
    }
}

// Slides the window in between 1.5 and 2 seconds, holds it until 5, and slides it out by 5.5. At
// 1.75 and at 5.25 the offset is -150, half of the way.
float CGamePanel::GetGhostWindowOffset() const {
    const float t = m_ghostTime;
    if (t <= 1.5f) return -300.0f;
    if (t <= 2.0f) return (1.0f - (t - 1.5f) * 2.0f) * -300.0f;
    if (t <= 5.0f) return 0.0f;
    return (t - 5.0f) * -600.0f;
}

void CGamePanel::RenderGhostWindow() {
    if (!m_ghostWindow || !m_ghostShown) return;
    const Vec3f shift(GetGhostWindowOffset(), 0.0f, 0.0f);
    kvrgame::CBaseGeometryObject* parts[3] = {m_ghostWindow.get(), m_lGhost, m_lGhost2};
    for (kvrgame::CBaseGeometryObject* part : parts) {
        if (!part) continue;
        // The shift is added for one draw and then taken back, so it does not pile up from frame
        // to frame.
        const Vec3f at = part->GetPosition3D();
        part->SetPosition3D(at + shift);
        part->Render();
        part->SetPosition3D(at);
    }
}

bool CGamePanel::IsPointOverPanel(kvrgame::CMouseCursor* cursor) {
    if (!cursor || !cursor->IsWindow()) return false;
    const Vec3f p = cursor->GetPosition3D(1);
    if (m_panelTrigger && m_panelTrigger->PickOrthoPointY(p)) return true;
    // The close button counts as panel area only while the ghost window is out.
    return m_ghostShown && m_ghostClose && m_ghostClose->PickOrthoPointY(p);
}

// Drops the borrowed object pointers together with the timers, so no later draw touches objects of
// the scene that was left. RestoreInventory ends with this call.
void CGamePanel::ResetEffects() {
    for (SEffectTimer& c : m_hintChannels) c = SEffectTimer{};
    m_hintObject = nullptr;
    m_itemHint = SEffectTimer{};
    m_morph = SEffectTimer{};
    m_morphObject = nullptr;
    m_ghostShown = false;
    m_ghostTime = 0.0f;
}
