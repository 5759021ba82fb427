/*
 * Drives a cut-scene's overlay from one number, m_level. After ShowSkip it sinks from 1 to 0 at 2
 * per second while the form takes input; once StartFade has set m_fading it rises from 0 by dt /
 * m_fadeDuration and the form is no longer updated. Render derives the panel offset, the skip
 * button's alpha and the quad's darkness from that level.
 */
#include "Interface/RolikInterfaceMenu.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "KVRGame/StaticObject3D.h"
#include "Logic/LogicGlobals.h"

namespace {

const wchar_t* const kQuadFile = L"Rolik_interface.KVRM";
const wchar_t* const kQuadModel = L"Rolik_zatemnenie";
// How far the panels move apart once the level runs from 3 to 5.
constexpr float kBarSpread = 256.0f;

} // namespace

CRolikInterfaceMenu::CRolikInterfaceMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CShellForm<CShellMenu>(core) {}

CRolikInterfaceMenu::~CRolikInterfaceMenu() {
    m_quad.reset();
}

long CRolikInterfaceMenu::Load(const wchar_t* file, unsigned long flags) {
    const long result = kvrgame::CGUIForm::Load(file, flags);
    m_skip = GetChild(L"BSkip");
    m_subtitle = GetChild(L"LText");
    m_quad = std::make_unique<kvrgame::CStaticObject3D>(m_core);
    // Without the model Render skips the quad, but the level still rises, so IsFadeDone works all
    // the same.
    if (m_quad->LoadModel(kQuadFile, kQuadModel, 11, 0) == 0) m_quad.reset();
    return result;
}

long CRolikInterfaceMenu::Release(int flags) {
    m_quad.reset();
    m_skip = nullptr;
    m_subtitle = nullptr;
    return kvrgame::CGUIForm::Release(flags);
}

void CRolikInterfaceMenu::ShowSkip() {
    if (m_skip) m_skip->SetAlpha(1.0f);
    m_level = 1.0f;
    m_skipEnabled = 1;
    m_fading = 0;
    SetText(L"");
}

void CRolikInterfaceMenu::SetText(const std::wstring& text) {
    if (m_subtitle) m_subtitle->SetText(text);
}

void CRolikInterfaceMenu::SetTextAlpha(float alpha) {
    if (!m_subtitle) return;
    m_subtitle->SetAlpha(alpha);
    m_subtitle->Update(0.0f, nullptr);
}

void CRolikInterfaceMenu::SetSkipAlpha(float alpha) {
    if (m_skip) m_skip->SetAlpha(alpha < 0.0f ? 0.0f : alpha);
    m_skipEnabled = 0;
}

void CRolikInterfaceMenu::StartFade() {
    // A second call must not put a running fade back to 0.
    if (m_fading) return;
    m_fading = 1;
    m_level = 0.0f;
}

long CRolikInterfaceMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // A broken frame time must not stop the darkening for good.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (m_fading) {
        // The level has no upper cap: it passes 1, where IsFadeDone turns true, and goes on
        // through 3 to 5, where Render spreads the panels.
        m_level += dt / m_fadeDuration;
        return 0;
    }
    m_level = std::max(m_level - 2.0f * dt, 0.0f);
    kvrgame::CGUIForm::Update(dt, cursor);
    if (m_skip && m_skipEnabled && (m_skip->GetEvent() & kvrgame::GUI_EVENT_CLICK)) {
        StartFade();
        return 1;
    }
    return 0;
}

long CRolikInterfaceMenu::Render() {
    float offset = m_barOffset;
    if (m_level > 3.0f) {
        // k falls from 1 at level 3 to 0 at level 5. At level 4 it is 0.5, which adds 128 to the
        // offset; beyond 5 the addition stays at 256.
        const float k = std::max((5.0f - m_level) * 0.5f, 0.0f);
        offset += (1.0f - k) * kBarSpread;
    }
    if (m_skip && m_level > 1.0f) m_skip->SetAlpha(std::max(2.0f - m_level, 0.0f));

    kvrgame::CGUIBaseObject* top = GetChild(L"Back1");
    kvrgame::CGUIBaseObject* bottom = GetChild(L"Back2");
    if (top) top->SetPosition3D({0.0f, 0.0f, offset});
    if (bottom) bottom->SetPosition3D({0.0f, 0.0f, -offset});
    kvrgame::CGUIBaseObject::Render();
    if (top) top->SetPosition3D({0.0f, 0.0f, 0.0f});
    if (bottom) bottom->SetPosition3D({0.0f, 0.0f, 0.0f});
    // Because of this reset, an alpha given by SetSkipAlpha lasts for one draw at most.
    if (m_skip) m_skip->SetAlpha(1.0f);

    // The fading test matters: ShowSkip sets the level to 1, which would otherwise darken the
    // whole screen at the start.
    if (m_quad && m_level > 0.01f && m_fading) {
        m_quad->SetAlpha(std::min(m_level, 1.0f));
        if (!g_activeRolik) m_quad->Render();
    }
    return 0;
}

CRolikInterfaceMenu* GetRolikInterfaceMenu() {
    return dynamic_cast<CRolikInterfaceMenu*>(g_rolikInterfaceMenu.get());
}
