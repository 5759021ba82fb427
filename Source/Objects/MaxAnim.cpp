/*
 * Plays a list of sampled frames on one object. Load can create an own model and reads the frames,
 * a play call picks the mode and restarts the time, and Update blends the two frames around that
 * time and passes the result to m_driven. m_driven is the own model or a target set from outside;
 * only the own model is deleted here, receives vertex positions and is drawn as overlay. Object
 * alpha and frame alpha are held separately and multiplied for the driven object. In the stopped
 * mode nothing is drawn unless m_alwaysVisible is set.
 */
#include "Objects/MaxAnim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

CMaxAnim::CMaxAnim(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CMaxAnim::~CMaxAnim() {
    CMaxAnim::Release(0);
}

long CMaxAnim::Release(int) {
    // m_driven may point to the own model or to a foreign object, so it is only cleared; deleting
    // is done through m_model alone.
    m_driven = nullptr;
    delete m_model;
    m_model = nullptr;
    ClearFrames();
    m_frameAlpha = 1.0f;
    return 0;
}

long CMaxAnim::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    std::wstring name;
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        m_model = effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                           flags | 9);
        if (m_model) {
            m_model->SetRender2D(0);
            m_model->GetMesh().SetAllSmooth(0);
            m_driven = m_model;
            m_driven->SetWorldMatrix3D(m_temp);
        }
    }
    const TiXmlElement* anim = kvrxml::FirstChildElementUpper(properties, "Anim");
    // A model without an animation is a valid setup: it stays loaded and driven, and 0 says only
    // that no animation was read.
    if (!anim) return 0;
    const std::wstring fileAnim = kvrxml::AttrW(anim, "FileAnim");
    const std::wstring nameAnim = kvrxml::AttrW(anim, "NameAnim");
    m_speed = kvrxml::AttrFloat(anim, "Speed", m_speed);
    m_rotate = kvrxml::AttrInt(anim, "Rotate", m_rotate);
    m_alwaysVisible = kvrxml::AttrInt(anim, "AlwaysVisible", m_alwaysVisible);
    m_overlayAlpha = kvrxml::AttrFloat(anim, "OverlayAlpha", m_overlayAlpha);
    m_overlayWithNormal = kvrxml::AttrInt(anim, "OverlayWithNormal", m_overlayWithNormal);
    return LoadAnimation(fileAnim, nameAnim);
}

int CMaxAnim::Load(unsigned long flags) {
    return m_driven ? m_driven->Load(flags) : 1;
}

int CMaxAnim::UnLoad(unsigned long flags) {
    return m_driven ? m_driven->UnLoad(flags) : 1;
}

void CMaxAnim::LoadTransformForMesh() {
    if (m_driven) m_driven->LoadTransformForMesh();
}

void CMaxAnim::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // The base class runs first, and m_temp as it stands afterwards becomes the world matrix of
    // the driven object.
    if (m_driven) m_driven->SetWorldMatrix3D(m_temp);
}

void CMaxAnim::SetRender2D(int render2D) {
    CBaseGeometryObject::SetRender2D(render2D);
    if (m_driven) m_driven->SetRender2D(render2D);
}

void CMaxAnim::SetAlpha(float alpha) {
    m_alpha = alpha;
    // Uses the alpha of the last applied frame, so a change between two updates gives the same
    // product as ApplyFrame.
    if (m_driven) m_driven->SetAlpha(alpha * m_frameAlpha);
}

// The target is not owned and must stay alive while it is driven. The own model remains in place
// for vertex positions and the overlay, but no longer receives the frames' transforms.
void CMaxAnim::SetTargetObject(kvrgame::CBaseGeometryObject* target) {
    if (!target) {
        KVR_LOG_WARNING(L"Max animation: no target object.");
        return;
    }
    m_driven = target;
    m_driven->SetRender2D(0);
}

void CMaxAnim::PlayOnce() {
    m_time = 0;
    m_mode = MODE_ONCE;
    // The update without elapsed time applies the first frame at once, so the object does not show
    // its old pose until the next frame.
    Update(0, nullptr);
}

void CMaxAnim::PlayOnceHoldEnd() {
    m_time = 0;
    m_mode = MODE_ONCE_HOLD;
    Update(0, nullptr);
}

void CMaxAnim::PlayLoop() {
    m_time = 0;
    m_mode = MODE_LOOP;
    Update(0, nullptr);
}

void CMaxAnim::StopAnim() {
    m_mode = MODE_STOPPED;
}

// Held differs from stopped: in both modes Update does nothing, but Render goes on drawing the
// held last frame.
void CMaxAnim::JumpToEnd() {
    m_time = 0;
    m_mode = MODE_HELD;
    if (m_driven && !m_frames.empty()) {
        ApplyFrame(m_frames.back(), true);
        m_frameAlpha = m_frames.back().Alpha;
    }
}

void CMaxAnim::PlayByMode(int mode) {
    switch (mode) {
    case 0: PlayOnce(); break;
    case 1: PlayLoop(); break;
    case 2: PlayOnceHoldEnd(); break;
    case 3: JumpToEnd(); break;
    default: break;
    }
}

// Needs a driven object; both callers check for one. With turn false the object keeps its own
// direction and up vector.
void CMaxAnim::ApplyFrame(const SMaxAnimFrame& f, bool turn) {
    m_driven->SetPosition3D(f.Position);
    if (turn) {
        m_driven->SetDirection3D(f.Direction);
        m_driven->SetUp3D(f.Up);
    }
    m_driven->SetScale(f.Scale);
    m_driven->SetAlpha(m_alpha * f.Alpha);
}

long CMaxAnim::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_mode == MODE_STOPPED || m_mode == MODE_HELD) return 0;
    m_time += m_speed * effects::SaneDt(dt);
    // An infinite or NaN time would make the conversion to a frame index below undefined.
    if (!std::isfinite(m_time)) m_time = 0;
    if (m_time >= m_duration) {
        // The code goes on with time 0, so an animation played once puts the object back into its
        // first frame before it rests.
        if (m_mode == MODE_ONCE) {
            m_mode = MODE_STOPPED;
            m_time = 0;
        } else if (m_mode == MODE_ONCE_HOLD) {
            JumpToEnd();
            return 0;
        } else if (m_mode == MODE_LOOP) {
            // A loop of no length stays put.
            m_time = m_duration > 0 ? std::fmod(m_time, m_duration) : 0;
        }
    }
    if (m_frames.empty()) return 0;
    const int n = static_cast<int>(m_frames.size());
    const float rate = static_cast<float>(m_frameRate);
    // The small shift makes a time right on a frame count as the end of the step before it: at
    // rate 30 and time 0.1, 2.999 gives i = 2 and t = 1, which is still exactly frame 3.
    const float fi = rate * m_time - 0.001f;
    int i = 0;
    if (fi >= static_cast<float>(n - 1))
        i = n - 1;
    else if (fi > 0)
        i = static_cast<int>(fi);
    const float t = rate * (m_time - static_cast<float>(i) / rate);
    const SMaxAnimFrame& a = m_frames[static_cast<size_t>(i)];
    // On the last frame both neighbours are the same, and as the weights s and t add up to 1, the
    // blend returns that frame whatever t is.
    const SMaxAnimFrame& b = m_frames[static_cast<size_t>(std::min(i + 1, n - 1))];
    const float s = 1.0f - t;
    SMaxAnimFrame f;
    f.Position = a.Position * s + b.Position * t;
    f.Direction = a.Direction * s + b.Direction * t;
    f.Up = a.Up * s + b.Up * t;
    f.Scale = a.Scale * s + b.Scale * t;
    f.Alpha = a.Alpha * s + b.Alpha * t;
    f.U = a.U * s + b.U * t;
    f.V = a.V * s + b.V * t;
    // Position and texture offset are stored even with no driven object, so they can still be read
    // through the getters.
    m_current = f.Position;
    m_u = f.U;
    m_v = f.V;
    if (m_driven) ApplyFrame(f, m_rotate != 0);
    m_frameAlpha = f.Alpha;
    if (!a.Vertices.empty()) WriteVertices(a, b, t);
    SetRender2D(0);
    return 0;
}

void CMaxAnim::WriteVertices(const SMaxAnimFrame& a, const SMaxAnimFrame& b, float t) {
    if (!m_model) return;
    kvrcore::CSubMesh sub;
    if (!m_model->GetMesh().GetSubMesh(0, sub)) return;
    kvrcore::CVertexBuffer& vb = sub.m_VertexBuffer;
    void* data = nullptr;
    // Only vertices of 24 bytes are written, with the position in the first 12; the other 12 bytes
    // of each vertex are left as they are.
    if (vb.GetStride() == 24 && vb.Lock(0, 0, &data) >= 0) {
        auto* bytes = static_cast<uint8_t*>(data);
        // The smallest of the three counts bounds the loop, so neither the buffer nor a frame with
        // fewer vertices is overrun.
        const size_t count = std::min({static_cast<size_t>(vb.GetVertexCount()), a.Vertices.size(), b.Vertices.size()});
        const float s = 1.0f - t;
        for (size_t i = 0; i < count; ++i) {
            const Vec3f p = a.Vertices[i] * s + b.Vertices[i] * t;
            std::memcpy(bytes + i * 24, &p, 12);
        }
        vb.Unlock();
    }
    sub.Release();
}

void CMaxAnim::SetTextureOffset(float u, float v) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render) return;
    Mat4f m = Mat4f::Identity();
    // Two-dimensional texture coordinates enter the transform as (u, v, 1), so the shift belongs
    // in elements 8 and 9, not in 12 and 13 as for a position.
    m.m[8] = u;
    m.m[9] = v;
    render->SetTransform(kvrcore::TS_TEXTURE0, m);
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_COUNT2);
}

// Must follow each SetTextureOffset once the drawing is done, or whatever is drawn next on stage 0
// would be shifted as well.
void CMaxAnim::ResetTextureOffset() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render) return;
    render->SetTransform(kvrcore::TS_TEXTURE0, Mat4f::Identity());
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_DISABLE);
}

long CMaxAnim::DrawOverlay(float strength) {
    if (!m_model) return 0;
    // The strength is the whole alpha of the pass: the model's own (frame) alpha is not applied twice.
    const float own = m_model->GetAlpha();
    m_model->SetAlpha(1.0f);
    const long r = m_model->RenderAsOverlay(strength);
    m_model->SetAlpha(own);
    return r;
}

long CMaxAnim::Render() {
    if (m_mode == MODE_STOPPED && !m_alwaysVisible) return 0;
    if (m_textureOffset) SetTextureOffset(m_u, m_v);
    // With an overlay the normal drawing is left out unless m_overlayWithNormal asks for it. The
    // strength is a product: frame alpha 0.5, object alpha 0.8 and overlay alpha 1 give 0.4.
    if (m_overlayAlpha > 0.01f) {
        if (m_overlayWithNormal && m_driven) m_driven->Render();
        DrawOverlay(m_frameAlpha * m_alpha * m_overlayAlpha);
    } else if (m_driven) {
        m_driven->Render();
    }
    if (m_textureOffset) ResetTextureOffset();
    return 0;
}

long CMaxAnim::RenderOverlay(float a) {
    if (m_mode == MODE_STOPPED && !m_alwaysVisible) return 0;
    if (m_textureOffset) SetTextureOffset(m_u, m_v + 0.5f);
    // With object alpha 0.8 and frame alpha 0.5, an a of 0.3 gives 0.24, while an a of 2 selects
    // the frame alpha and gives 0.4.
    const long r = DrawOverlay(m_alpha * (a > 1.0f ? m_frameAlpha : a));
    if (m_textureOffset) ResetTextureOffset();
    return r;
}
