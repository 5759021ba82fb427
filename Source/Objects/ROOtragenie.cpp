/*
 * Sways a model sideways by rewriting the x of its first sub-mesh's vertices in a sine wave along
 * z. Load copies the resting x values out of the vertex buffer; Update advances the phase and
 * calls Rewrite at a fixed tick, and Rewrite builds new x values from the resting ones. Render
 * just draws the model with whatever the buffer holds.
 */
#include "Objects/ROOtragenie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "KVRCore/SubMesh.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// Bytes from one vertex to the next; x is read at offset 0 and z at offset 8.
constexpr unsigned kVertexSize = 24;

} // namespace

CROOtragenie::CROOtragenie(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROOtragenie::~CROOtragenie() {
    CROOtragenie::Release(0);
}

long CROOtragenie::Release(int) {
    delete m_model;
    m_model = nullptr;
    return 0;
}

int CROOtragenie::Load(unsigned long flags) {
    return m_model ? m_model->Load(flags) : 1;
}

int CROOtragenie::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

void CROOtragenie::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

void CROOtragenie::TakeModelPlacement() {
    SetLocationMatrix3D(m_model->GetLocationMatrix3D());
    m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
}

void CROOtragenie::LoadTransformForMesh() {
    if (!m_model) return;
    m_model->LoadTransformForMesh();
    TakeModelPlacement();
}

void CROOtragenie::SetAlpha(float alpha) {
    m_alphaValue = alpha;
    if (m_model) m_model->GetMesh().SetAlphaAll(alpha);
}

long CROOtragenie::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    std::wstring name;
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        delete m_model;
        m_model = effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                           flags | 9);
    }
    // Cleared first, so that if the buffer cannot be read the count stays 0 and Rewrite does
    // nothing.
    m_restX.clear();
    m_vertexCount = 0;
    if (m_model) {
        m_model->SetRender2D(0);
        m_model->GetMesh().SetAllSmooth(0);
        kvrcore::CSubMesh sub;
        if (m_model->GetMesh().GetSubMesh(0, sub)) {
            void* data = nullptr;
            const int count = sub.m_VertexCount;
            if (count > 0 && sub.m_VertexBuffer.Lock(0, 0, &data, kvrcore::LOCK_READONLY) >= 0 && data) {
                const auto* bytes = static_cast<const uint8_t*>(data);
                const unsigned have = sub.m_VertexBuffer.GetLength() / kVertexSize;
                // The count is limited to the whole vertices that fit in the buffer, so the copy
                // below cannot run past its end.
                m_vertexCount = std::min(count, static_cast<int>(have));
                m_restX.resize(static_cast<size_t>(m_vertexCount));
                for (int j = 0; j < m_vertexCount; ++j)
                    std::memcpy(&m_restX[static_cast<size_t>(j)], bytes + static_cast<size_t>(j) * kVertexSize, 4);
                sub.m_VertexBuffer.Unlock();
            }
            sub.Release();
        }
        TakeModelPlacement();
    }
    m_amplituda = kvrxml::AttrFloat(properties, "Amplituda", m_amplituda);
    // The attribute is a percentage and the member a fraction: 150 is stored as 1.5. The current
    // value is multiplied by 100 so that it survives a missing attribute unchanged.
    m_stopProcent = kvrxml::AttrFloat(properties, "StopProcent", m_stopProcent * 100.0f) / 100.0f;
    m_skorost = kvrxml::AttrFloat(properties, "Skorost", m_skorost);
    m_koefSdvig = kvrxml::AttrFloat(properties, "KoefSdvigAmplituda", m_koefSdvig);
    // Unlike the settings above, a missing Alpha goes back to 0.85 and does not keep the current
    // value.
    m_alphaValue = kvrxml::AttrFloat(properties, "Alpha", 0.85f);
    if (m_model) m_model->GetMesh().SetAlphaAll(m_alphaValue);
    return 0;
}

long CROOtragenie::Update(float dt, kvrgame::CMouseCursor*) {
    if (!m_model) return 0;
    dt = effects::SaneDt(dt);
    // The phase advances on every call, so the wave's speed does not depend on how often the
    // vertices are rewritten.
    m_phase += m_skorost * dt;
    m_tick += dt;
    if (!(m_tick > kTick)) return 0;
    // The remainder is kept, and one call does at most one rewrite: a tick of 0.040 leaves 0.007
    // for the next.
    m_tick -= kTick;
    Rewrite();
    return 0;
}

void CROOtragenie::Rewrite() {
    if (!m_model || m_vertexCount == 0) return;
    const kvrcore::SAABBox& box = m_model->GetMesh().GetBox();
    const float depth = box.Max.z - box.Min.z;
    kvrcore::CSubMesh sub;
    if (!m_model->GetMesh().GetSubMesh(0, sub)) return;
    void* data = nullptr;
    if (sub.m_VertexBuffer.Lock(0, 0, &data, 0) < 0 || !data) {
        sub.Release();
        return;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    // The buffer is measured again here, so the loop stays within both the buffer and m_restX.
    const int count = std::min(m_vertexCount, static_cast<int>(sub.m_VertexBuffer.GetLength() / kVertexSize));
    // A flat model (no depth) has no wave: its vertices stay at rest.
    const bool wave = depth > 0.0f && std::isfinite(depth);
    // Radians per unit of z. With 60 vertices, depth 13 and a KoefSdvigAmplituda of 1, 60 / 6 + 3
    // gives 13 half-waves over the depth, so k is pi.
    const float k = wave ? std::numbers::pi_v<float> / (depth / (static_cast<float>(m_vertexCount) / 6.0f + 3.0f)) * m_koefSdvig
                         : 0.0f;
    for (int j = 0; j < count; ++j) {
        uint8_t* v = bytes + static_cast<size_t>(j) * kVertexSize;
        // Starting from the resting x keeps the sway from adding up over time.
        float x = m_restX[static_cast<size_t>(j)];
        if (wave) {
            float z;
            std::memcpy(&z, v + 8, 4);
            float f = 1.0f;
            // Weakens the sway near z = 0. With depth 10 and a stored value of 2, a vertex at z =
            // -5 gets 0.5 / 2 = 0.25 of the amplitude. Stored values of 1 or less leave the full
            // amplitude.
            if (m_stopProcent > 1.0f) f = std::min((-z / depth) / m_stopProcent, 1.0f);
            x += m_amplituda * f * std::sin(m_phase + k * z);
        }
        std::memcpy(v, &x, 4);
    }
    sub.m_VertexBuffer.Unlock();
    sub.Release();
    ++m_rewrites;
}

long CROOtragenie::Render() {
    if (m_model) m_model->Render();
    return 0;
}
