/*
 * Scrolls a model's texture by an offset that Update advances and Render hands to the texture
 * transform around the model's draw. Load reads speeds, starting offset and state from the scene;
 * Play and Stop change the state later. The model's placement is moved into this object, which
 * passes its own matrix back down in UpdateTempMatrix.
 */
#include "Objects/ROMoveTexture.h"

#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// One wrap per step: the offset stays within -1..1 for any sane frame.
float Wrap(float v) {
    // An offset of 1.02 becomes 0.02; exactly 1 or -1 is left as it is.
    if (v > 1.0f) v -= 1.0f;
    if (v < -1.0f) v += 1.0f;
    return v;
}

} // namespace

CROMoveTexture::CROMoveTexture(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROMoveTexture::~CROMoveTexture() {
    CROMoveTexture::Release(0);
}

long CROMoveTexture::Release(int) {
    delete m_model;
    m_model = nullptr;
    return 0;
}

int CROMoveTexture::Load(unsigned long flags) {
    return m_model ? m_model->Load(flags) : 1;
}

int CROMoveTexture::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

void CROMoveTexture::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

// Moves the model's location into this object and resets the model to identity, so that the
// placement is not held in both.
void CROMoveTexture::TakeModelPlacement() {
    SetLocationMatrix3D(m_model->GetLocationMatrix3D());
    m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
}

void CROMoveTexture::LoadTransformForMesh() {
    if (!m_model) return;
    m_model->LoadTransformForMesh();
    TakeModelPlacement();
}

void CROMoveTexture::SetAlpha(float alpha) {
    // Scales the Alpha read from the scene, so repeated calls do not compound.
    if (m_model) m_model->GetMesh().SetAlphaAll(m_alphaFactor * alpha);
}

void CROMoveTexture::Stop(int mode) {
    if (mode == 1 || m_infinity == 0) m_state = STATE_FROZEN;
}

int CROMoveTexture::Play(int reverse) {
    // Playing starts from zero, not from the Dx and Dy offset that Load applies.
    m_u = m_v = 0.0f;
    m_state = STATE_SCROLLING;
    m_sign = reverse ? -1 : 1;
    return 1;
}

long CROMoveTexture::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    std::wstring name;
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        delete m_model;
        m_model = effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                           flags | 8);
    }
    m_speedU = kvrxml::AttrFloat(properties, "Vx", m_speedU);
    m_speedV = kvrxml::AttrFloat(properties, "Vy", m_speedV);
    // Vu and Vv are read after Vx and Vy and fall back to their result, so they win when both are
    // given.
    m_speedU = kvrxml::AttrFloat(properties, "Vu", m_speedU);
    m_speedV = kvrxml::AttrFloat(properties, "Vv", m_speedV);
    m_dx = kvrxml::AttrFloat(properties, "Dx", m_dx);
    m_dy = kvrxml::AttrFloat(properties, "Dy", m_dy);
    m_alphaFactor = kvrxml::AttrFloat(properties, "Alpha", m_alphaFactor);
    if (m_model) m_model->SetAlpha(m_alphaFactor);
    m_infinity = kvrxml::AttrInt(properties, "Infinity", m_infinity);
    if (m_infinity == 0) m_state = STATE_FROZEN;
    // An explicit Play attribute is read last and overrides the freeze set by Infinity 0. Values
    // other than STATE_SCROLLING leave the texture still.
    if (kvrxml::HasAttr(properties, "Play")) m_state = kvrxml::AttrInt(properties, "Play");
    std::wstring material;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (m_model && render && kvrxml::AttrW(properties, "Material", material)) {
        m_model->GetMesh().SetRenderSeting(0, render->GetRenderSetingID(material.c_str()));
        m_model->SetRender2D(0);
    }
    if (m_model) TakeModelPlacement();
    m_u = m_dx;
    m_v = m_dy;
    return 0;
}

long CROMoveTexture::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_state != STATE_SCROLLING) return 0;
    dt = effects::SaneDt(dt);
    const float sign = static_cast<float>(m_sign);
    m_u = Wrap(m_u + m_speedU * dt * sign);
    m_v = Wrap(m_v + sign * (dt * m_speedV));
    return 0;
}

long CROMoveTexture::Render() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!m_model || !render) return 0;
    kvrgame::Mat4f scroll = kvrgame::Mat4f::Identity();
    // Elements 8 and 9 begin the third row, which Direct3D uses as the translation for
    // two-component texture coordinates.
    scroll.m[8] = m_u;
    scroll.m[9] = m_v;
    render->SetTransform(kvrcore::TS_TEXTURE0, scroll);
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_COUNT2);
    m_model->Render();
    // The texture transform is device state, so it is put back; otherwise models drawn later would
    // scroll too.
    render->SetTransform(kvrcore::TS_TEXTURE0, kvrgame::Mat4f::Identity());
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_DISABLE);
    return 0;
}
