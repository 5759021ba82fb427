/*
 * Shows two static models in turn by steering only their alpha. Update runs one of two clocks: the
 * pause clock m_timer, which cross-fades and flips m_shown, or, after StartMorph, m_morphTime,
 * which plays a fixed sequence while the pause clock stands still. Load with an XML element fills
 * m_models and sets the first alphas; either slot may stay null, so the loops test for it.
 */
#include "Objects/Morfing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KVRCore/DebugLog.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

using Mat4f = kvrmath::Mat4<float>;

CMorfing::CMorfing(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CMorfing::~CMorfing() {
    CMorfing::Release(0);
}

long CMorfing::Release(int) {
    for (auto*& m : m_models) {
        delete m;
        m = nullptr;
    }
    return 0;
}

void CMorfing::GetModelNames(std::vector<std::wstring>& names) {
    names.clear();
    for (auto* m : m_models)
        if (m) names.push_back(m->GetMesh().GetNameModel());
}

long CMorfing::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    const char* names[2] = {"NameModel", "NameModel2"};
    const char* files[2] = {"FileModel", "FileModel2"};
    for (int i = 0; i < 2; ++i) {
        std::wstring name;
        // Without a name attribute the slot stays as it was; otherwise the old model is deleted
        // before its replacement loads.
        if (!kvrxml::AttrW(properties, names[i], name)) continue;
        delete m_models[i];
        m_models[i] = effects::LoadStaticModel(m_core, effects::FileOr(properties, files[i], sceneFile), name,
                                               i == 0 ? flags : (flags | 1));
    }
    m_t1 = kvrxml::AttrFloat(properties, "T1", m_t1);
    m_t2 = kvrxml::AttrFloat(properties, "T2", m_t2);
    m_shown = 0;
    m_interval = effects::RandomPause(m_t1, m_t2);
    m_timer = 0;
    // Model 0's matrix becomes the object's own and must be read before the loop resets it to
    // identity.
    if (m_models[0]) {
        // The models keep their file placement in their own position: the location matrices are identity.
        SetLocationMatrix3D(m_models[0]->GetLocationMatrix3D());
        for (auto* m : m_models)
            if (m) m->SetLocationMatrix3D(Mat4f::Identity());
    }
    for (auto* m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
    Update(0, nullptr);
    return 0;
}

void CMorfing::StartMorph() {
    m_morphing = 1;
    m_morphTime = 0;
}

kvrmath::Vec3<float> CMorfing::GetPosition3D() {
    return m_models[0] ? m_models[0]->GetPosition3D() : kvrmath::Vec3<float>{0, 0, 0};
}

void CMorfing::SetModelAlpha(int i, float alpha) {
    if (m_models[i]) m_models[i]->SetAlpha(alpha);
}

void CMorfing::SetAlpha(float alpha) {
    m_alpha = alpha;
    Update(0, nullptr);
}

long CMorfing::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    if (m_morphing) {
        // The sequence clock runs at double speed, so the limit of 11 is reached after 5.5 units
        // of dt.
        m_morphTime += 2.0f * dt;
        if (m_morphTime > 11.0f) {
            m_morphing = 0;
            return 0;
        }
        const float m = m_morphTime;
        if (m <= 4.0f) {
            // The cosine swaps the models twice: model 0 has full alpha at m = 0, 2 and 4, model 1
            // at 1 and 3.
            const float c = std::clamp((std::cos(std::numbers::pi_v<float> * m) + 1.0f) / 2.0f, 0.0f, 1.0f);
            SetModelAlpha(0, m_alpha * c);
            SetModelAlpha(1, m_alpha * (1.0f - c));
        } else {
            // Model 0 fades out from 4 to 6, with half alpha at 5; max holds it at 0 from there
            // on.
            SetModelAlpha(0, m_alpha * std::max(0.0f, 1.0f - (m - 4.0f) / 2.0f));
            SetModelAlpha(1, 0.0f);
        }
        return 0;
    }
    m_timer += dt;
    if (m_timer > m_interval) {
        m_timer = 0;
        m_shown = 1 - m_shown;
        m_interval = effects::RandomPause(m_t1, m_t2);
        SetModelAlpha(0, 0.0f);
        SetModelAlpha(1, 0.0f);
        SetModelAlpha(m_shown, m_alpha);
    } else {
        // The fade fills the last 2 units of the pause: with an interval of 7, x is 1 until timer
        // 5, 0.5 at 6 and 0 at 7, where the flip above takes over.
        const float x = std::min(1.0f, (m_interval - m_timer) / 2.0f);
        SetModelAlpha(m_shown, m_alpha * x);
        SetModelAlpha(1 - m_shown, m_alpha * (1.0f - x));
    }
    return 0;
}

long CMorfing::Render() {
    for (auto* m : m_models)
        if (m) m->Render();
    return 0;
}

int CMorfing::Load(unsigned long flags) {
    if (m_models[0]) return m_models[0]->Load(flags);
    if (m_models[1]) return m_models[1]->Load(flags);
    return 1;
}

int CMorfing::UnLoad(unsigned long flags) {
    if (m_models[0]) return m_models[0]->UnLoad(flags);
    if (m_models[1]) return m_models[1]->UnLoad(flags);
    return 1;
}

void CMorfing::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    for (auto* m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
}

void CMorfing::LoadTransformForMesh() {
    for (auto* m : m_models)
        if (m) m->LoadTransformForMesh();
    // Cancels a running sequence; m_timer is kept, so the pause goes on where it stopped.
    m_morphing = 0;
    m_morphTime = 0;
}
