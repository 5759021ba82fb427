/*
 * Keeps the state of light 0 and mirrors it to the render system. Setters that change m_light
 * store the value and call Apply, which sends the whole structure, so the light can be set up in
 * any order while off and arrives complete when Enable switches it on.
 */
#include "KVRGame/GameLight.h"

#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"

namespace kvrgame {

CGameLight::CGameLight(CGameCore* core) : CBaseObject(core, 0) {}
CGameLight::~CGameLight() = default;

// Resets the stored values only: m_enabled is left as it was and nothing is sent until the next
// Apply.
int CGameLight::Init(const std::wstring& name) {
    SetName(name);
    m_light = kvrcore::SLight{};
    m_light.Diffuse = {1, 1, 1, 1};
    m_light.Ambient = {0, 0, 0, 1};
    m_light.Specular = {1, 1, 1, 1};
    m_range = 1000.0f;
    m_attenuation[0] = 1;
    m_attenuation[1] = m_attenuation[2] = 0;
    return 1;
}

void CGameLight::SetType(int type) {
    m_light.Type = type;
    Apply();
}
void CGameLight::SetDiffuse(float r, float g, float b, float a) {
    m_light.Diffuse = {r, g, b, a};
    Apply();
}
void CGameLight::SetAmbient(float r, float g, float b, float a) {
    m_light.Ambient = {r, g, b, a};
    Apply();
}
void CGameLight::SetSpecular(float r, float g, float b, float a) {
    m_light.Specular = {r, g, b, a};
    Apply();
}
void CGameLight::SetDirection(const kvrmath::Vec3<float>& direction) {
    m_light.Direction = direction;
    Apply();
}
void CGameLight::SetPosition(const kvrmath::Vec3<float>& position) {
    m_light.Position = position;
    Apply();
}
void CGameLight::SetRange(float range) {
    m_range = range;
}
void CGameLight::SetAttenuation0(float a) {
    m_attenuation[0] = a;
}
void CGameLight::SetAttenuation1(float a) {
    m_attenuation[1] = a;
}
void CGameLight::SetAttenuation2(float a) {
    m_attenuation[2] = a;
}

// Switching off needs its own call, since Apply returns early once m_enabled is false. Switching
// on sends everything stored so far.
void CGameLight::Enable(bool enable) {
    m_enabled = enable;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (render && !enable) render->LightEnable(0, false);
    Apply();
}

// Changes reach the render system only while the light is on.
void CGameLight::Apply() {
    // Without a core or a render system the values are still kept for the getters.
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || !m_enabled) return;
    render->SetLight(0, m_light);
    render->LightEnable(0, true);
}

} // namespace kvrgame
