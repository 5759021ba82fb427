/*
 * Shows a found item in a small window, with its model, text and count, until the player confirms.
 * LoadProperty must succeed first, since it reads the place where the model stands. SetPredmet
 * then fills the window and starts the opening, and Update drives it through m_state: 1 opening, 0
 * open, -1 closing and -2 gone. Form and model are scaled by the same factor, so they grow
 * together.
 */
#include "Interface/PredmetMenu.h"

#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "Logic/Logic.h"

using kvrgame::Mat4f;
using kvrgame::Vec3f;

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kSpeed = 7.0f;
} // namespace

CPredmetMenu::CPredmetMenu(kvrgame::CGameCore* core) : kvrgame::CGUIForm(core) {}

CPredmetMenu::~CPredmetMenu() {
    CPredmetMenu::Release(0);
}

void CPredmetMenu::PlaySound(const wchar_t* name) {
    if (GetGameCore() && GetGameCore()->GetSound()) GetGameCore()->GetSound()->Play(name, 0.0f, 1);
}

long CPredmetMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    kvrgame::CGUIForm::LoadProperty(element, flags);
    KorectOpornPoint2D(Vec3f(512.0f, 384.0f, 0.0f), 1, 1);
    m_text = GetChild(L"Text");
    m_ok = GetChild(L"BOk");
    m_count = GetChild(L"L_Item");
    m_state = 0;
    m_name.clear();
    Mat4f place = Mat4f::Identity();
    kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr;
    if (!render ||
        render->GetMatrixTransform(place, L"Data\\Models\\Object_found_window.kvrt", L"Object_place_T") < 0) {
        KVR_LOG_ERROR(L"Load transform for panel object");
        return E_FAIL;
    }
    // Only the translation part of the matrix is kept; rotation and scale of the place are
    // dropped.
    m_place = Vec3f(place.m[12], place.m[13], place.m[14]);
    return 0;
}

long CPredmetMenu::Release(int flags) {
    m_mesh.Release();
    m_text = m_ok = m_count = nullptr;
    return kvrgame::CGUIForm::Release(flags);
}

int CPredmetMenu::GetVisible() {
    return m_state != -2 ? 1 : 0;
}

std::wstring CPredmetMenu::GetPredmetName() {
    return m_name;
}

Vec3f CPredmetMenu::GetItemPosition() {
    // This is where Place(1) puts the model, so it holds for the fully open window.
    return {m_place.x, m_place.y, m_place.z + 100.0f};
}

bool CPredmetMenu::SetPredmet(const wchar_t* name, int flag) {
    CLogic* logic = GetLogic();
    if (!name || !logic) return false; // nothing to show: the window stays as it was
    auto it = logic->pushItems.find(name);
    // The lookup comes before any change, so an unknown name leaves the item already shown
    // untouched.
    if (it == logic->pushItems.end()) {
        KVR_LOG_ERROR(L"SetPredmet. No find logic push predmet.");
        return false;
    }
    m_flag = flag;
    if (m_count) {
        m_count->SetText(L"");
        m_count->SetVisible(0);
        // A single item shows no number; the text stays empty unless the count is at least 2.
        if (it->second.Count > 1) m_count->SetText(std::to_wstring(it->second.Count));
    }
    m_mesh.Release();
    m_mesh.Clone(it->second.model, 2);
    m_mesh.SetAllSmooth(0);
    m_name = name;
    if (m_text) m_text->SetText(it->second.TextPanel);
    m_itemMatrix = Mat4f::Translation(m_place.x, m_place.y, m_place.z);

    ClearState();
    SetScale(Vec3f(0.5f, 1.0f, 0.5f));
    m_state = 1;
    m_mesh.SetAlphaAll(0.0f);
    SetAlpha(0.0f);
    // The same matrix as Place(0.5) builds, since 0.5 * (z + 100) equals 0.5 * z + 50; the opening
    // therefore starts at half size without a jump.
    m_itemMatrix = Mat4f::Scaling(0.5f, 1.0f, 0.5f) *
                   Mat4f::Translation(0.5f * m_place.x, m_place.y, 0.5f * m_place.z + 50.0f);
    m_phase = 0.0f;
    PlaySound(L"Otkrytie_okna");
    return true;
}

// The item and the form at size s (the form's design scale (s, s) is x and z on the interface plane).
void CPredmetMenu::Place(float s) {
    m_itemMatrix =
        Mat4f::Scaling(s, 1.0f, s) * Mat4f::Translation(s * m_place.x, m_place.y, s * (m_place.z + 100.0f));
    SetScale(Vec3f(s, 1.0f, s));
    SetPositionZ3D(100.0f * s);
}

void CPredmetMenu::Animate(float dt) {
    m_phase += kSpeed * dt;
    if (m_state == 1) {
        float e;
        if (m_phase > kHalfPi) {
            m_phase = kHalfPi;
            m_state = 0;
            m_mesh.SetAllSmooth(1);
            PlaySound(L"Poluchenie_obekta");
            e = 1.0f;
        } else {
            e = std::sin(m_phase);
        }
        m_mesh.SetAlphaAll(e);
        SetAlpha(e);
        // Size runs from 0.5 to 1 with the sine: at e = 0.5 it is 0.5 + 0.5 * 0.5 = 0.75.
        Place(e + (1.0f - e) * 0.5f);
    } else if (m_state == -1) {
        float e;
        if (m_phase > kHalfPi) {
            m_state = -2;
            e = 1.0f;
        } else {
            e = std::sin(m_phase);
        }
        // Closing fades slowly at first: at e = 0.5 both alpha and size are 0.75, but at e = 1
        // alpha is 0 and size 0.5. The model's alpha is left alone because Render skips it in this
        // state.
        SetAlpha(1.0f - e * e);
        Place(1.0f - 0.5f * e);
    }
}

long CPredmetMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_state != 0) {
        if (m_state == -2) return -2;
        Animate(dt);
        // The call that finishes the closing already reports -2, and later calls repeat it until
        // SetPredmet opens the window again.
        return m_state == -2 ? -2 : 0;
    }
    kvrgame::CGUIForm::Update(dt, cursor);
    if (m_ok && (m_ok->GetEvent() & kvrgame::GUI_EVENT_CLICK)) {
        m_ok->ClearState();
        m_phase = 0.0f;
        SetScale(Vec3f(1.0f, 1.0f, 1.0f));
        m_state = -1;
        SetAlpha(1.0f);
        m_mesh.SetAllSmooth(0);
        PlaySound(L"Zakrytie_okna");
        return -1;
    }
    return 0;
}

long CPredmetMenu::Render() {
    kvrgame::CGUIBaseObject::Render();
    kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr;
    if (m_state >= 0 && render && !m_mesh.Empty()) {
        render->SetTransform(256, m_itemMatrix);
        render->RenderMesh(m_mesh, 0, 1);
    }
    // The count is drawn after the model so that the model does not cover it.
    if (m_count) m_count->RenderAlways();
    return 0;
}
