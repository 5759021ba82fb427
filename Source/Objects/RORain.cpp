/*
 * Reading the properties fills the buffer description and the emission ranges; loading then builds
 * the quad buffer from them, so the properties must come first. Each update swings the wind, turns
 * elapsed time into new drops and then moves the drops in the buffer. Without a buffer, updating
 * and rendering still work but show nothing.
 */
#include "Objects/RORain.h"

#include <cmath>
#include <cwchar>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Sideways speed taken off per unit of x; it bends drops from both sides towards x = 0.
constexpr float kWindPerX = 0.13f;

} // namespace

CRORain::CRORain(kvrgame::CGameCore* core) : CBaseGeometryObject(nullptr, 0), m_core(core) {}

CRORain::~CRORain() {
    CRORain::Release(0);
}

long CRORain::Release(int) {
    m_buffer.reset();
    return 0;
}

// Returns 1 even when Init fails; the null buffer is then skipped by Update and Render. A new
// buffer needs its world matrix at once, hence UpdateTempMatrix.
int CRORain::Load(unsigned long) {
    m_buffer = std::make_unique<PointsSystem>();
    if (!m_buffer->Init(m_desc)) m_buffer.reset();
    UpdateTempMatrix();
    return 1;
}

int CRORain::UnLoad(unsigned long) {
    m_buffer.reset();
    return 1;
}

long CRORain::Load(TiXmlElement* properties, const wchar_t*, unsigned long flags) {
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    std::wstring texture;
    if (kvrxml::AttrW(properties, "Texture", texture)) {
        if (texture.size() > 99) KVR_LOG_WARNING(L"Rain texture name cut to 99 characters: %s", texture.c_str());
        std::wcsncpy(m_desc.texture, texture.c_str(), 99);
        // wcsncpy writes no terminator when the name has 99 characters or more.
        m_desc.texture[99] = 0;
    }
    m_desc.lifeTime = kvrxml::AttrFloat(properties, "T", m_desc.lifeTime);
    m_period = kvrxml::AttrFloat(properties, "dt", m_period);
    m_vzMin = kvrxml::AttrFloat(properties, "VzMin", m_vzMin);
    m_vzMax = kvrxml::AttrFloat(properties, "VzMax", m_vzMax);
    m_vxMin = kvrxml::AttrFloat(properties, "VxMin", m_vxMin);
    m_vxMax = kvrxml::AttrFloat(properties, "VxMax", m_vxMax);
    m_size = kvrxml::AttrFloat(properties, "Size", m_size);
    m_alpha = kvrxml::AttrFloat(properties, "Alpha", m_alpha);
    m_xMin = kvrxml::AttrFloat(properties, "Xmin", m_xMin);
    m_xMax = kvrxml::AttrFloat(properties, "Xmax", m_xMax);
    // Capacity trunc(T / dt x 1.1); a period of 0 or less, or a count out of range, gives no drops.
    const float capacity = m_desc.lifeTime / m_period * 1.1f;
    if (!(m_period > 0.0f)) {
        KVR_LOG_WARNING(L"Rain drop period %g is not above 0: no drops.", m_period);
        m_desc.maxPoints = 0;
    } else {
        m_desc.maxPoints = capacity >= 0.0f && capacity < 2.0e9f ? static_cast<int32_t>(capacity) : 0;
    }
    if (flags & 2) Load(flags);
    return 0;
}

void CRORain::EmitDrop() {
    auto& random = kvrcore::GameRandom();
    const float x = m_xMin + static_cast<float>(random.Rand()) * (m_xMax - m_xMin) / 32767.0f;
    const float vz = m_vzMin + static_cast<float>(random.Rand()) * (m_vzMax - m_vzMin) / 32767.0f;
    const float s = std::sin(m_phase * kTwoPi);
    // At phase 0 with the default range the wind is 50 + 150 x 0.5 = 125, so a drop at x = 650
    // gets 125 - 84.5 = 40.5 and one at x = -650 gets 209.5.
    const float vx = m_vxMin + (m_vxMax - m_vxMin) * (s + 1.0f) / 2.0f - kWindPerX * x;
    const int before = m_buffer->GetCount();
    m_buffer->AddPoint(x, 0.0f, 512.0f, vx, 0.0f, vz, 0.0f, 0.0f);
    if (m_buffer->GetCount() == before) return; // full: no live drop is rewritten
    PointsSystem::SPoint& p = m_buffer->GetPoint(m_buffer->GetCount() - 1);
    p.width = m_size;
    p.height = 2.0f * m_size;
    // Only the alpha byte is set, so the drop is black. A later SetAlpha takes effect here, on
    // drops emitted after it.
    p.color = static_cast<uint32_t>(PointsSystem::AlphaByte(m_objectAlpha * m_alpha)) << 24;
    kvrgame::Vec3f axis(vx, 0.0f, vz);
    axis.Normalize();
    p.axis[0] = axis.x;
    p.axis[1] = axis.y;
    p.axis[2] = axis.z;
}

long CRORain::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    // One full swing of the wind takes ten seconds.
    m_phase += 0.1f * dt;
    if (m_phase > 1.0f) m_phase -= std::floor(m_phase);
    if (!m_buffer) return 0;
    m_accumulator += dt;
    if (m_period > 0.0f) {
        // With a period of 0.1 and 0.25 gathered, two drops leave and 0.05 waits for the next
        // update. The cap also ends the loop when the period is too small to lower the accumulator
        // in float arithmetic.
        for (int n = 0; m_period < m_accumulator; ++n) {
            if (n == kMaxEmitPerUpdate) {
                m_accumulator = 0.0f;
                break;
            }
            m_accumulator -= m_period;
            EmitDrop();
        }
    }
    m_buffer->UpdatePoints(dt);
    return 0;
}

long CRORain::Render() {
    if (m_buffer) m_buffer->Render();
    return 0;
}

void CRORain::SetAlpha(float alpha) {
    m_objectAlpha = alpha;
}

void CRORain::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_buffer) m_buffer->SetWorldMatrix3D(m_temp);
}
