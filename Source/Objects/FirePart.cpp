/*
 * Builds a fire from up to three layers: flame particles, a procedural CFire quad and glow
 * particles. Load creates the layers its element names, and later calls skip those that are null.
 * Update first stores this object's scale in a file-level variable, because the static size curves
 * receive only a particle's age, then emits and ages the particles. That scale and both emission
 * accumulators are shared by all CFirePart objects, so each one updated changes them for the
 * others. CRandomDrift stands apart: a value that glides between random targets.
 */
#include "Objects/FirePart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Objects/Fire.h"
#include "Xml/XmlUtil.h"

CRandomDrift g_regionDrift;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFlameTimeScale = 4.42f;
constexpr float kOverlayTimeScale = 2.0f;
constexpr float kFireTimeScale = 1.32f;

float g_sharedScale = 1.0f;
float g_flameAccumulator = 0.0f;
float g_overlayAccumulator = 0.0f;

uint32_t ByteOf(float v) {
    return PointsSystem::AlphaByte(v);
}

void CopyName(wchar_t (&field)[100], const std::wstring& name) {
    std::wcsncpy(field, name.c_str(), 99);
    // wcsncpy writes no terminator when the name fills all 99 characters, so longer names are cut
    // and closed here.
    field[99] = 0;
}

void ReadGroup(const TiXmlElement* e, CFirePart::SGroup& g) {
    kvrxml::AttrW(e, "Texture", g.texture);
    g.dx = kvrxml::AttrFloat(e, "Dx", g.dx);
    g.dz = kvrxml::AttrFloat(e, "Dz", g.dz);
    g.dvx = kvrxml::AttrFloat(e, "DVx", g.dvx);
    g.dvz = kvrxml::AttrFloat(e, "DVz", g.dvz);
    g.dtime = kvrxml::AttrFloat(e, "DTime", g.dtime);
    if (!(g.dtime > 0.0f)) KVR_LOG_WARNING(L"Fire part emission time %g is not above 0: nothing is emitted.", g.dtime);
}

std::unique_ptr<PointsSystem> MakeBuffer(const SPointsSystemDesc& desc) {
    auto buffer = std::make_unique<PointsSystem>();
    // A buffer that fails to start becomes null, just like a layer that was not asked for.
    if (!buffer->Init(desc)) buffer.reset();
    return buffer;
}

} // namespace

CFirePart::CFirePart(kvrgame::CGameCore* core) : CBaseGeometryObject(nullptr, 0), m_core(core) {}

CFirePart::~CFirePart() {
    CFirePart::Release(0);
}

float CFirePart::GetSharedScale() {
    return g_sharedScale;
}
float CFirePart::GetFlameAccumulator() {
    return g_flameAccumulator;
}
float CFirePart::GetOverlayAccumulator() {
    return g_overlayAccumulator;
}
void CFirePart::ResetShared() {
    g_sharedScale = 1.0f;
    g_flameAccumulator = g_overlayAccumulator = 0.0f;
}

float CFirePart::FlameSize(float t) {
    return (40.0f - 20.0f * t) * g_sharedScale;
}

uint32_t CFirePart::FlameColor(float t) {
    static constexpr float kRamp[4] = {0.7f, 0.5f, 0.24f, 0.0f};
    if (!std::isfinite(t)) t = 0.0f;
    // The ramp index stays inside the table whatever the fraction.
    int b = static_cast<int>(std::clamp(t / 0.334f - 0.01f, 0.0f, 2.0f));
    // At t = 0.5, b is 1 and c about 0.515, so green is about 0.37, between 0.5 and 0.24. Alpha
    // follows a half sine: zero at birth and death, full at mid-life.
    const float c = (t - 0.33f * static_cast<float>(b)) / 0.33f;
    const float green = kRamp[b] * (1.0f - c) + kRamp[b + 1] * c;
    return ByteOf(std::sin(kPi * t)) << 24 | 0xFFu << 16 | ByteOf(green) << 8;
}

int32_t CFirePart::FlameFrame(float t) {
    // Frames run from 6 at t = 0 through 15 at t = 0.5 to 25 at t = 1, inside the 32 given to the
    // flame buffer.
    const float v = 0.001f - 20.0f * t;
    if (!std::isfinite(v)) return 6;
    return 6 - static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f));
}

float CFirePart::OverlaySize(float t) {
    return (10.0f - 10.0f * t) * 4.0f * g_sharedScale;
}

uint32_t CFirePart::OverlayColor(float t) {
    // Peaks at a tenth of the life and fades to zero at the end; after the 0.2 factor, t = 0.55
    // gives an alpha of 0.1.
    float a = t < 0.1f ? t / 0.1f : 1.0f - (t - 0.1f) / 0.9f;
    a *= 0.2f;
    return ByteOf(a) << 24 | 0xFFFFFFu;
}

long CFirePart::Release(int) {
    // Only the layers go; scale, groups, gravity and base point stay and serve as defaults for the
    // next Load.
    m_fire.reset();
    m_overlay.reset();
    m_flames.reset();
    return 0;
}

int CFirePart::Load(unsigned long) {
    return 1;
}

int CFirePart::UnLoad(unsigned long flags) {
    return m_fire ? m_fire->UnLoad(flags) : 1;
}

long CFirePart::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    m_scale = kvrxml::AttrFloat(properties, "Scale", m_scale);
    if (TiXmlElement* fire = kvrxml::FirstChildElementUpper(properties, "Fire")) {
        m_fire = std::make_unique<CFire>(m_core);
        // A texture fire that fails is dropped and loading goes on with the particles. A good one
        // supplies the emission point, which Pos below can replace.
        if (m_fire->Load(fire, sceneFile, flags) < 0)
            m_fire.reset();
        else
            m_fire->GetFirePosition(m_base);
    }
    if (const TiXmlElement* part = kvrxml::FirstChildElementUpper(properties, "FirePart")) {
        // Read before the two buffers are made because each descriptor copies gravity and drag as
        // they stand.
        if (const TiXmlElement* f = kvrxml::FirstChildElementUpper(part, "F")) {
            m_gravity[0] = kvrxml::AttrFloat(f, "x", m_gravity[0]);
            m_gravity[1] = kvrxml::AttrFloat(f, "y", m_gravity[1]);
            m_gravity[2] = kvrxml::AttrFloat(f, "z", m_gravity[2]);
            m_drag = kvrxml::AttrFloat(f, "Ks", m_drag);
        }
        if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(part, "Fire")) {
            ReadGroup(e, m_flameGroup);
            m_flameDesc = SPointsSystemDesc{};
            m_flameDesc.maxPoints = 200;
            m_flameDesc.lifeTime = 2.0f;
            std::memcpy(m_flameDesc.gravity, m_gravity, sizeof m_gravity);
            m_flameDesc.drag = m_drag;
            m_flameDesc.frameCount = 32;
            CopyName(m_flameDesc.texture, m_flameGroup.texture);
            m_flameDesc.sizeFunc = FlameSize;
            m_flameDesc.colorFunc = FlameColor;
            m_flameDesc.frameFunc = FlameFrame;
            m_flames = MakeBuffer(m_flameDesc);
        }
        if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(part, "Overlay")) {
            ReadGroup(e, m_overlayGroup);
            SPointsSystemDesc d;
            d.maxPoints = 50;
            d.lifeTime = 1.0f;
            std::memcpy(d.gravity, m_gravity, sizeof m_gravity);
            d.drag = m_drag;
            CopyName(d.texture, m_overlayGroup.texture);
            d.sizeFunc = OverlaySize;
            d.colorFunc = OverlayColor;
            m_overlay = MakeBuffer(d);
            if (m_overlay && m_core && m_core->GetRender())
                m_overlay->SetRenderSeting(m_core->GetRender()->GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
        }
        std::wstring model;
        const TiXmlElement* pos = kvrxml::FirstChildElementUpper(part, "Pos");
        if (pos && kvrxml::AttrW(pos, "NameModel", model) && m_core && m_core->GetRender()) {
            kvrcore::CRenderSystem* render = m_core->GetRender();
            kvrgame::Mat4f t;
            kvrcore::SAABBox box;
            // Both look-ups must succeed, or the earlier base point stays. The new point is the
            // middle of the box in x and its low edge in z.
            if (render->GetMatrixTransform(t, sceneFile, model.c_str()) >= 0 &&
                render->GetAABBox(box, sceneFile, model.c_str()) >= 0)
                m_base = {t.m[12] + (box.Min.x + box.Max.x) * 0.5f, t.m[13], t.m[14] + box.Min.z};
        }
    }
    // Adds no time, but sets the shared scale to this object's before the first frame.
    Update(0.0f, nullptr);
    return 0;
}

// Places one particle at random. At scale 1, a dx of 20 spans 20 to either side of the base, and a
// dz of 10 with zShift 0.3 spans from 3 below to 17 above. vx can go either way, vz runs from 0 to
// dvz, and spin is 0.4 to 0.8 with a random sign.
void CFirePart::Emit(PointsSystem& buffer, const SGroup& g, float zShift) {
    auto& random = kvrcore::GameRandom();
    const float s = m_scale;
    random.Rand(); // drawn and not used
    const float x = m_base.x - g.dx * s + 2.0f * g.dx * s * RandomFloat01();
    const float z = m_base.z - zShift * g.dz * s + 2.0f * g.dz * s * RandomFloat01();
    const float vx = s * (2.0f * g.dvx * RandomFloat01() - g.dvx);
    const float vz = s * g.dvz * RandomFloat01();
    const float m = 0.8f - 0.4f * RandomFloat01();
    const float spin = random.Rand() % 2 == 0 ? m : -m;
    const int before = buffer.GetCount();
    buffer.AddPoint(x, m_base.y, z, vx, 0.0f, vz, 0.0f, spin);
    // Drawn even when the buffer is full, so each attempt takes the same number of random values.
    const float a = RandomFloat01() * 2.0f * kPi;
    // A full buffer took nothing: no live particle is turned.
    if (buffer.GetCount() > before) {
        PointsSystem::SPoint& p = buffer.GetPoint(buffer.GetCount() - 1);
        p.axis[0] = std::cos(a);
        p.axis[1] = 0.0f;
        p.axis[2] = std::sin(a);
    }
}

void CFirePart::EmitGroup(PointsSystem* buffer, const SGroup& g, float& accumulator, float zShift) {
    if (!buffer) return;
    // Subtracting a zero or negative dtime would never bring the accumulator down.
    if (!(g.dtime > 0.0f)) return;
    // With a dtime of 0.1 and 0.35 gathered, three particles come out and 0.05 waits for the next
    // update.
    for (int n = 0; accumulator > g.dtime; ++n) {
        if (n == kMaxEmitPerUpdate) {
            accumulator = 0.0f;
            break;
        }
        accumulator -= g.dtime;
        Emit(*buffer, g, zShift);
    }
}

long CFirePart::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    g_sharedScale = m_scale;
    // Each layer has its own clock: a frame of 0.1 s gives the fire texture 0.132, each
    // accumulator 0.2, the flame particles 0.442 and the glow particles 0.2.
    if (m_fire) m_fire->Update(dt * kFireTimeScale, nullptr);
    if (m_flames) {
        g_flameAccumulator += 2.0f * dt;
        EmitGroup(m_flames.get(), m_flameGroup, g_flameAccumulator, 0.3f);
        m_flames->UpdatePoints(dt * kFlameTimeScale);
    }
    if (m_overlay) {
        g_overlayAccumulator += 2.0f * dt;
        EmitGroup(m_overlay.get(), m_overlayGroup, g_overlayAccumulator, 1.0f);
        m_overlay->UpdatePoints(dt * kOverlayTimeScale);
    }
    return 0;
}

long CFirePart::Render() {
    if (m_flames) m_flames->Render();
    if (m_fire) m_fire->Render();
    if (m_overlay) m_overlay->Render();
    return 0;
}

void CFirePart::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (m_fire) m_fire->LoadTransformForMesh();
}

void CFirePart::SetAlpha(float alpha) {
    if (m_fire) m_fire->SetAlpha(alpha);
    if (m_flames) m_flames->SetAlpha(alpha);
    if (m_overlay) m_overlay->SetAlpha(alpha);
}

void CFirePart::UpdateTempMatrix() {
    // The base call goes first because it refreshes m_temp, which each layer then takes as its
    // world matrix.
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_fire) m_fire->SetWorldMatrix3D(m_temp);
    if (m_flames) m_flames->SetWorldMatrix3D(m_temp);
    if (m_overlay) m_overlay->SetWorldMatrix3D(m_temp);
}

void CRandomDrift::Update(float dt) {
    if (phase < 1.0f) {
        // A glide of no length ends at once.
        phase = duration > 0.0f ? phase + dt / duration : 1.0f;
        value = (1.0f - phase) * from + phase * to;
        return;
    }
    // Reached on the call after a glide ends, which leaves value unmoved; starting from it avoids
    // a jump. The default ranges give targets from 0.2 to 0.7 and durations from 0.05 to 0.18.
    phase = 0.0f;
    from = value;
    to = minValue + valueRange * RandomFloat01();
    duration = minDuration + durationRange * RandomFloat01();
}

void CRandomDrift::SetRange(float minValue_, float valueRange_, float minDuration_, float durationRange_) {
    // The ranges count from the next target on; a glide under way keeps its target and duration.
    minValue = minValue_;
    valueRange = valueRange_;
    minDuration = minDuration_;
    durationRange = durationRange_;
}
