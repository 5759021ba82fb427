/*
 * Builds a list of frame models and a list of hit models from XML, then maps a phase from 0 to 1
 * onto one visible frame. Update moves the phase while playing and picks the frame, and Render
 * draws just that one. Setters write to all frames, so a change of frame keeps the placement. The
 * mirror factors run parallel to the frames and must be filled and cleared together with them.
 */
#include "Objects/SimpleFrameAnim.h"

#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

using Vec3f = kvrmath::Vec3<float>;

namespace {

// An attribute by its exact name as wide text; false when missing.
bool ExactAttr(const TiXmlElement* e, const char* name, std::wstring& out) {
    const char* v = e ? e->Attribute(name) : nullptr;
    if (!v) return false;
    out = kvrcore::Utf8ToWide(v);
    return true;
}

// Presence alone counts: FlipX="0" mirrors the frame just as FlipX="1" does.
bool HasExact(const TiXmlElement* e, const char* name) {
    return e && e->Attribute(name) != nullptr;
}

} // namespace

CSimpleFrameAnim::CSimpleFrameAnim(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CSimpleFrameAnim::~CSimpleFrameAnim() {
    Clear();
}

// Both lists own their models through raw pointers, so they are deleted before the vectors are
// emptied.
void CSimpleFrameAnim::Clear() {
    for (auto* f : m_frames) delete f;
    for (auto* h : m_hitFrames) delete h;
    m_frames.clear();
    m_hitFrames.clear();
    m_frameScales.clear();
}

void CSimpleFrameAnim::LoadFromXml(const wchar_t* file) {
    Clear();
    const std::wstring name = file ? file : L"";
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, name)) {
        KVR_LOG_ERROR(L"Load %s", name.c_str());
    } else if (const TiXmlElement* anim = doc.FirstChildElement("Animation")) {
        const TiXmlElement* frames = anim->FirstChildElement("Frames");
        std::wstring modelFile, modelName;
        // ExactAttr is false for a null element too, so a missing section is skipped and frames
        // can be used inside.
        if (ExactAttr(frames, "FileName", modelFile)) {
            for (const TiXmlElement* e = frames->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (!ExactAttr(e, "ModelName", modelName)) continue;
                kvrgame::CStaticObject3D* m = effects::LoadStaticModel(m_core, modelFile, modelName, 9);
                // A model that fails to load takes no slot, so frame numbers count loaded models,
                // not XML entries.
                if (!m) continue;
                Vec3f scale{1, 1, 1};
                if (HasExact(e, "FlipX")) {
                    m->SetScaleX(-1.0f);
                    // Kept apart from the model because SetScale overwrites the model's scale and
                    // has to put the mirror back.
                    scale.x = -1.0f;
                }
                m_frames.push_back(m);
                m_frameScales.push_back(scale);
            }
            if (HasExact(frames, "Smooth"))
                for (auto* f : m_frames) f->SetRender2D(0);
        }
        const TiXmlElement* hits = anim->FirstChildElement("hitFrames");
        if (ExactAttr(hits, "FileName", modelFile)) {
            for (const TiXmlElement* e = hits->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (!ExactAttr(e, "ModelName", modelName)) continue;
                auto* h = new kvrgame::CTriangleObject3D(m_core, 0);
                if (h->LoadModel(modelFile.c_str(), modelName.c_str(), 9, 0) < 0) {
                    // Not yet in the list, so Clear would never free it.
                    delete h;
                    continue;
                }
                if (HasExact(e, "FlipX")) h->SetScaleX(-1.0f);
                m_hitFrames.push_back(h);
            }
        }
    }
    m_phase = 0;
    m_playState = 0;
    m_current = 0;
}

long CSimpleFrameAnim::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_playState == 2) {
        m_phase += effects::SaneDt(dt) * m_speed;
        // Restarts at exactly 0; the overshoot is not carried over. At the default speed of 0.66
        // one run takes about 1.5 seconds.
        if (m_phase > 1.0f) m_phase = 0;
    }
    // Written as a negation so that NaN becomes 0 as well as a negative phase.
    if (!(m_phase >= 0.0f)) m_phase = 0;
    if (m_phase > 1.0f) m_phase = 1.0f;
    const int n = static_cast<int>(m_frames.size());
    // Rounds to the nearest frame: with 5 frames, phase 0.6 gives 2.4 + 0.5 = 2.9, so frame 2. The
    // first and last frames cover half as much phase as the others.
    m_current = n <= 1 ? 0 : static_cast<int>(std::floor(m_phase * static_cast<float>(n - 1) + 0.5f));
    return 0;
}

long CSimpleFrameAnim::Render() {
    // With no frames m_current is 0, and the size test stops the access.
    if (m_current >= 0 && m_current < static_cast<int>(m_frames.size()))
        m_frames[static_cast<size_t>(m_current)]->Render();
    return 0;
}

void CSimpleFrameAnim::SetAlpha(float alpha) {
    m_alpha = alpha;
    for (auto* f : m_frames) f->SetAlpha(alpha);
}

int CSimpleFrameAnim::Load(unsigned long flags) {
    for (auto* f : m_frames) f->Load(flags);
    return 1;
}

int CSimpleFrameAnim::UnLoad(unsigned long flags) {
    for (auto* f : m_frames) f->UnLoad(flags);
    return 1;
}

// Hit models move along with the frames, so hit tests match the picture.
void CSimpleFrameAnim::SetPosition3D(const Vec3f& position) {
    for (auto* f : m_frames) f->SetPosition3D(position);
    for (auto* h : m_hitFrames) h->SetPosition3D(position);
}

void CSimpleFrameAnim::SetPositionX3D(float x) {
    for (auto* f : m_frames) f->SetPositionX3D(x);
    for (auto* h : m_hitFrames) h->SetPositionX3D(x);
}

void CSimpleFrameAnim::SetDirection3D(const Vec3f& direction) {
    for (auto* f : m_frames) f->SetDirection3D(direction);
}

void CSimpleFrameAnim::SetUp3D(const Vec3f& up) {
    for (auto* f : m_frames) f->SetUp3D(up);
}

Vec3f CSimpleFrameAnim::GetPosition3D() {
    // The first frame speaks for all, since the position setters here write the same value to
    // each.
    return m_frames.empty() ? Vec3f{0, 0, 0} : m_frames.front()->GetPosition3D();
}

void CSimpleFrameAnim::SetScale(const Vec3f& scale) {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        // A scale of 2 on a mirrored frame becomes -2, so the flip survives rescaling.
        m_frames[i]->SetScaleX(scale.x * m_frameScales[i].x);
        m_frames[i]->SetScaleZ(scale.z * m_frameScales[i].z);
    }
}

void CSimpleFrameAnim::SetUniformScale(float f) {
    SetScale({f, f, f});
}

Vec3f CSimpleFrameAnim::GetScale() {
    return m_frames.empty() ? Vec3f{1, 1, 1} : m_frames.front()->GetScale();
}
