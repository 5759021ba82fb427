/*
 * Scatters short-lived glints over the points of a mesh and draws them as flat quads in one call.
 * Load reads the settings, the model and the point mesh and sizes the pool and vertex buffer; the
 * other Load takes the texture from the model. Update ages the glints, spawns new ones at random
 * points and has Refill write the quads that Render draws. The model itself is not drawn here: it
 * supplies the texture and the quad size. Live glints fill the first m_live entries of m_pool.
 */
#include "Objects/ROBliki.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// A frame with a tiny interval spawns at most this many glints; the rest of the due time is dropped.
constexpr int kMaxSpawnSteps = 1000;
constexpr unsigned kFvf = kvrcore::FVF_XYZ | kvrcore::FVF_DIFFUSE | kvrcore::FVF_TEX1;
// Corners 0 and 5 coincide, as do 2 and 3, giving two triangles. The offsets are in X and Z only,
// so a quad lies level.
constexpr float kCornerU[6] = {0, 0, 1, 1, 1, 0};
constexpr float kCornerV[6] = {0, 1, 1, 1, 0, 0};
constexpr float kCornerX[6] = {1, 1, -1, -1, -1, 1};
constexpr float kCornerZ[6] = {1, -1, -1, -1, 1, 1};

// Writes 12 bytes of position, 4 of colour and 8 of texture coordinates, 24 in all; memcpy puts no
// alignment demand on the target.
void PutVertex(uint8_t* at, float x, float y, float z, uint32_t color, float u, float v) {
    const float xyz[3] = {x, y, z};
    std::memcpy(at, xyz, 12);
    std::memcpy(at + 12, &color, 4);
    const float uv[2] = {u, v};
    std::memcpy(at + 16, uv, 8);
}

} // namespace

CROBliki::CROBliki(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROBliki::~CROBliki() {
    CROBliki::Release(0);
}

long CROBliki::Release(int) {
    delete m_model;
    m_model = nullptr;
    m_points.reset();
    m_pool.clear();
    m_live = 0;
    m_buffer.Release();
    m_bufferMade = false;
    m_texture.Release();
    return 0;
}

int CROBliki::Load(unsigned long flags) {
    // Drops the time collected earlier, so that a reload does not start with a burst of glints.
    m_accumulator = 0.0f;
    if (m_model) {
        m_model->Load(flags);
        m_model->GetMesh().GetTexture(0, 0, m_texture);
    }
    return 1;
}

int CROBliki::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

void CROBliki::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

float CROBliki::GetSpawnInterval() const {
    // A lifetime of 2, a capacity of 50 and a visible fraction of 0.5 give one glint every 2 / 25
    // = 0.08 seconds. A capacity of 0 gives no finite positive interval, which Update tests for.
    return m_lifeTime / (static_cast<float>(m_capacity) * m_procentVisible);
}

long CROBliki::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    std::wstring name;
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        delete m_model;
        const std::wstring file = effects::FileOr(properties, "FileModel", sceneFile);
        m_model = effects::LoadStaticModel(m_core, file, name, flags | 8);
        // Default names for the point mesh: the last character of the scene file and the first of
        // the model name become P, so "Bstar" leads to "Pstar". The two attributes read below can
        // replace them.
        std::wstring fileP = sceneFile ? sceneFile : L"";
        if (!fileP.empty()) fileP.back() = L'P';
        std::wstring nameP = name;
        if (!nameP.empty()) nameP.front() = L'P';
        kvrxml::AttrW(properties, "FileModelP", fileP);
        kvrxml::AttrW(properties, "NameSpline", nameP);
        m_points = std::make_unique<kvrcore::CMeshPoint>();
        if (!render || render->LoadMesh(fileP.c_str(), *m_points, nameP.c_str(), 0x0FFFFFFF, 0) < 0) m_points.reset();
    }
    if (m_model) {
        m_model->SetRender2D(0);
        m_model->GetMesh().SetAllSmooth(0);
    }
    m_lifeTime = kvrxml::AttrFloat(properties, "T", m_lifeTime);
    // The attribute is a percentage and the member a fraction. The default is multiplied by 100 so
    // that the division gives back the old value when the attribute is absent.
    m_procentVisible = kvrxml::AttrFloat(properties, "ProcentVisible", m_procentVisible * 100.0f) / 100.0f;
    m_peakAlpha = kvrxml::AttrFloat(properties, "Alpha", m_peakAlpha);
    m_minScale = kvrxml::AttrFloat(properties, "MinScale", m_minScale);
    m_maxScale = kvrxml::AttrFloat(properties, "MaxScale", m_maxScale);
    if (m_points) {
        const int n = m_points->GetCountPoint();
        // Computed as a double and compared before the cast, because converting a value outside
        // the range of int is undefined. The negated test also sends NaN to 0.
        const double capacity = static_cast<double>(n) * static_cast<double>(m_procentVisible);
        if (!(capacity > 0.0)) {
            m_capacity = 0;
        } else if (capacity > kMaxCapacity) {
            KVR_LOG_WARNING(L"ROBliki: %d glints at once is too many; %d are kept.", static_cast<int>(std::min(capacity, 2e9)),
                            kMaxCapacity);
            m_capacity = kMaxCapacity;
        } else {
            m_capacity = static_cast<int>(capacity);
        }
        // Refill scales the glints by their place in this height range; the first point starts
        // both limits.
        for (int i = 0; i < n; ++i) {
            const float y = m_points->GetPoint(i, true).y;
            m_maxY = i == 0 ? y : std::max(m_maxY, y);
            m_minY = i == 0 ? y : std::min(m_minY, y);
        }
    }
    m_pool.assign(static_cast<size_t>(m_capacity), SGlint{});
    m_live = 0;
    if (render) {
        m_declaration = render->GetDeclarationID(L"XYZDiffuseTex1");
        m_seting = render->GetRenderSetingID(L"MT_PARTICLE");
    }
    if (m_model) {
        const kvrcore::SAABBox box = m_model->GetAABBox(1);
        // Half the model's depth is the half side of a quad at scale 1.
        m_halfExtent = (box.Max.z - box.Min.z) / 2.0f;
    }
    // Stays false until the buffer has been created and filled; Refill and Render do nothing
    // without it.
    m_bufferMade = false;
    if (render && m_capacity > 0 &&
        render->CreateVertexBuffer(static_cast<unsigned>(m_capacity) * kQuadBytes, kVertexSize, 0, kFvf,
                                   kvrcore::POOL_MANAGED, m_buffer) >= 0) {
        void* data = nullptr;
        if (m_buffer.Lock(0, 0, &data, 0) >= 0 && data) {
            auto* bytes = static_cast<uint8_t*>(data);
            for (int i = 0; i < m_capacity * 6; ++i)
                PutVertex(bytes + i * kVertexSize, 0, 0, 0, 0x88888888u, kCornerU[i % 6], kCornerV[i % 6]);
            m_buffer.Unlock();
            m_bufferMade = true;
        }
    }
    return 0;
}

long CROBliki::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    // Going backward, the last live glint that replaces an expired one has already been aged in
    // this pass.
    for (int i = m_live - 1; i >= 0; --i) {
        SGlint& g = m_pool[static_cast<size_t>(i)];
        g.age += dt;
        if (g.age > m_lifeTime) g = m_pool[static_cast<size_t>(--m_live)];
    }
    m_accumulator += dt;
    const float interval = GetSpawnInterval();
    // The negation catches NaN as well as zero and negative intervals; an infinite one needs its
    // own test.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        // No sane interval: nothing is spawned, and the time is not kept.
        if (!m_warnedInterval && m_capacity > 0)
            KVR_LOG_WARNING(L"ROBliki: the spawn interval %f is not positive; no glints are made.", interval);
        m_warnedInterval = true;
        m_accumulator = 0.0f;
    } else {
        int steps = 0;
        // The remainder is carried over: with an interval of 0.08, a first step of 0.2 spawns two
        // glints and leaves 0.04.
        while (interval < m_accumulator) {
            if (++steps > kMaxSpawnSteps) {
                m_accumulator = 0.0f;
                break;
            }
            m_accumulator -= interval;
            // The interval has already been deducted, so a full pool builds up no backlog to
            // release later.
            if (!m_points || m_points->GetCountPoint() == 0 || m_live >= m_capacity) continue;
            const int index = kvrcore::GameRandom().Rand() % m_points->GetCountPoint();
            const kvrmath::Vec3<float> p = m_points->GetPoint(index, true);
            // Spawning follows ageing, so a new glint is first shown at age 0.
            m_pool[static_cast<size_t>(m_live++)] = {p.x, p.y, p.z, 0.0f};
        }
    }
    Refill();
    return 0;
}

void CROBliki::Refill() {
    if (m_live == 0 || !m_bufferMade) return;
    void* data = nullptr;
    if (m_buffer.Lock(0, static_cast<unsigned>(m_live) * kQuadBytes, &data, 0) < 0 || !data) return;
    auto* bytes = static_cast<uint8_t*>(data);
    const kvrgame::Mat4f& world = GetWorldMatrix3D();
    const float yRange = m_maxY - m_minY;
    for (int i = 0; i < m_live; ++i) {
        const SGlint& g = m_pool[static_cast<size_t>(i)];
        float s = m_minScale;
        // The scale grows with height: from 0.5 to 1.5, a point a quarter of the way up gets 0.75.
        // If the scales or heights hardly differ, or the maximum is the smaller, the minimum scale
        // applies.
        if (m_maxScale - m_minScale > 0.01f && std::fabs(yRange) > 0.01f) {
            const float k = std::clamp((g.y - m_minY) / yRange, 0.0f, 1.0f);
            s = (1.0f - k) * m_minScale + k * m_maxScale;
        }
        const float h = s * m_halfExtent;
        float a = m_lifeTime > 0.0f ? g.age / m_lifeTime : 0.0f;
        // A parabola over the lifetime: 0 at birth and death, 0.75 at a quarter, 1 at half, then
        // scaled by the peak and object alpha.
        a = 4.0f * a * (1.0f - a) * m_peakAlpha * m_objAlpha;
        uint32_t alpha = 0;
        if (a >= 1.0f) alpha = 255;
        else if (a > 0.0f) alpha = static_cast<uint32_t>(RoundToNearest(a * 255.0f));
        // Red, green and blue stay 0; only the alpha byte varies.
        const uint32_t color = alpha << 24;
        for (int c = 0; c < 6; ++c)
            PutVertex(bytes + (i * 6 + c) * kVertexSize, g.x + kCornerX[c] * h + world.m[12], g.y,
                      g.z + kCornerZ[c] * h + world.m[14], color, kCornerU[c], kCornerV[c]);
    }
    m_buffer.Unlock();
}

long CROBliki::Render() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || m_live == 0 || !m_bufferMade) return 0;
    // Refill has already added the object's x and z position to the corners, so no further
    // transform may move them.
    render->SetTransformIdentity();
    render->BindDeclaration(m_declaration);
    render->BindRenderSeting(m_seting, 1, 0);
    render->SetVertexBuffer(0, m_buffer, 0);
    render->SetRenderState(kvrcore::RS_SPECULARENABLE, 0);
    render->BindTexture(0, m_texture);
    render->DrawPrimitive(kvrcore::PT_TRIANGLELIST, 0, 2 * static_cast<unsigned>(m_live));
    render->SetRenderState(kvrcore::RS_LIGHTING, 1);
    return 0;
}
