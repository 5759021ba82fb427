/*
 * Load with an XML element measures the emitter mesh, reads the settings, creates one vertex
 * buffer for the fullest case and spawns the first clouds. Update then moves each cloud through
 * UpdateCloud, erases those reported gone and lets SpawnCloud write a new one behind the last.
 * Quads lie packed in the order of m_clouds, and Update and Render both find a cloud's first
 * vertex by summing the particle counts before it, so the two must walk the list alike. LockBuffer
 * locks on the first write; Update and SpawnInitialClouds unlock when they end.
 */
#include "Objects/Oblaka.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Mesh.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Objects/MeshLoad.h"
#include "Objects/Points.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr unsigned kFvf = 0x142;
constexpr int kVerticesPerQuad = PointsSystem::kVerticesPerPoint;
constexpr unsigned kQuadBytes = kVerticesPerQuad * PointsSystem::kVertexBytes;
constexpr int kMaxCount = 1 << 20; // larger counts of clouds or quads are absurd

// min below 0 becomes 0; max below min becomes min; random when min < max.
effects::SRandomRange NonNegativeRange(float min, float max) {
    // min has to be raised first: (-2, -1) then gives a fixed 0, and (5, 2) a fixed 5.
    min = std::max(min, 0.0f);
    max = std::max(max, min);
    return {min, max, min < max};
}

SScreenRect Centered(float w, float h) {
    return SScreenRect(-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f);
}

int Count(const TiXmlElement* e, const char* name) {
    const int n = kvrxml::AttrInt(e, name, 0);
    // An out-of-range count becomes 0 rather than the limit, so a bad value yields no clouds
    // instead of a huge buffer.
    if (n < 0 || n > kMaxCount) {
        KVR_LOG_WARNING(L"Oblaka count %d out of range: 0.", n);
        return 0;
    }
    return n;
}

} // namespace

COblaka::COblaka(kvrgame::CGameCore* core)
    : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {
    m_scaleX = m_scaleY = {1, 1, false};
}

COblaka::~COblaka() {
    COblaka::Release(0);
}

long COblaka::Release(int flags) {
    // Load with an XML element calls this first, so settings absent from the new element fall back
    // to these values and not to those of an earlier load.
    m_declaration = m_seting = -1;
    m_buffer.Release(flags);
    m_locked = nullptr;
    m_clouds.clear();
    m_texture.Release(flags);
    m_timer = m_next = 0;
    m_emitterPos = {};
    m_emitter = SScreenRect();
    m_maxClouds = m_beginClouds = 0;
    m_interval = m_wind = m_alpha = m_spin = {};
    m_scaleX = m_scaleY = {1, 1, false};
    m_frames = 0;
    m_frameWidth = 0;
    m_windDir = {};
    m_cloudRect = m_partRect = SScreenRect();
    m_maxParts = 0;
    m_begRotate = 0;
    m_objectAlpha = 1;
    return CBaseGeometryObject::Release(flags);
}

int COblaka::Load(unsigned long flags) {
    if (flags & 2) m_texture.Load();
    return 1;
}

int COblaka::UnLoad(unsigned long flags) {
    if (flags & 2) m_texture.UnLoad();
    return 1;
}

long COblaka::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    std::wstring file, model;
    // E_FAIL comes only from this check. A failed emitter mesh or vertex buffer is logged and
    // returns 0 with m_clouds empty, so Render draws nothing.
    if (!effects::BeginMeshLoad(m_render, properties, sceneFile, L"No find attribute NameModel", file, model))
        return E_FAIL;
    kvrcore::CMesh mesh;
    if (m_render->LoadMesh(file.c_str(), mesh, model.c_str(), 3, 0) < 0) {
        KVR_LOG_ERROR(L"Load oblaka emiter model.");
        return 0;
    }
    const Mat4f& t = mesh.GetTransform();
    // Only the translation of the mesh is used; its box gives the emitter's x and z extents
    // relative to that point, with the larger z as top. After this the mesh is no longer needed.
    m_emitterPos = {t.m[12], t.m[13], t.m[14]};
    const kvrcore::SAABBox& box = mesh.GetBox();
    m_emitter = SScreenRect(box.Min.x, box.Max.z, box.Max.x, box.Min.z);
    mesh.Release(0);

    m_maxClouds = Count(properties, "MaxCountOblaka");
    m_beginClouds = std::min(Count(properties, "BeginCountOblaka"), m_maxClouds);
    m_interval = NonNegativeRange(kvrxml::AttrFloat(properties, "MinDeltaTime"),
                                  kvrxml::AttrFloat(properties, "MaxDeltaTime"));
    std::wstring name;
    if (kvrxml::AttrW(properties, "Render", name)) m_seting = m_render->GetRenderSetingID(name.c_str());
    if (kvrxml::AttrW(properties, "Texture", name)) m_render->LoadTexture(name.c_str(), m_texture, (flags & 2) != 0);
    m_frames = std::max(0, kvrxml::AttrInt(properties, "CountCadr", 0));
    if (const TiXmlElement* v = kvrxml::FirstChildElementUpper(properties, "Veter")) {
        m_wind = NonNegativeRange(kvrxml::AttrFloat(v, "MinSila"), kvrxml::AttrFloat(v, "MaxSila"));
        if (const TiXmlElement* d = kvrxml::FirstChildElementUpper(v, "Dir"))
            m_windDir = {kvrxml::AttrFloat(d, "x"), kvrxml::AttrFloat(d, "y"), kvrxml::AttrFloat(d, "z")};
    }
    if (const TiXmlElement* o = kvrxml::FirstChildElementUpper(properties, "Oblako")) {
        m_cloudRect = Centered(kvrxml::AttrFloat(o, "W"), kvrxml::AttrFloat(o, "H"));
        m_maxParts = Count(o, "MaxCountPart");
    }
    if (const TiXmlElement* p = kvrxml::FirstChildElementUpper(properties, "Particle")) {
        m_partRect = Centered(kvrxml::AttrFloat(p, "W"), kvrxml::AttrFloat(p, "H"));
        float lo = std::clamp(kvrxml::AttrFloat(p, "MinAlpha"), 0.0f, 1.0f);
        // The upper limit is capped at 1 and then raised to lo, so 0.6 and 0.3 give a fixed 0.6.
        float hi = std::max(std::min(kvrxml::AttrFloat(p, "MaxAlpha"), 1.0f), lo);
        m_alpha = {lo, hi, lo < hi};
        lo = kvrxml::AttrFloat(p, "MinSpeedAngle");
        hi = kvrxml::AttrFloat(p, "MaxSpeedAngle");
        m_spin = {lo, hi, lo != hi};
        // The default of pi lets quads start at any angle; without a Particle element the value
        // stays 0 and they start unturned.
        m_begRotate = kvrxml::AttrFloat(p, "BegRotatePart", kPi);
        if (const TiXmlElement* s = kvrxml::FirstChildElementUpper(p, "Scale")) {
            m_scaleX = NonNegativeRange(kvrxml::AttrFloat(s, "MinX"), kvrxml::AttrFloat(s, "MaxX"));
            m_scaleY = NonNegativeRange(kvrxml::AttrFloat(s, "MinY"), kvrxml::AttrFloat(s, "MaxY"));
        }
    }

    m_declaration = m_render->GetDeclarationID(L"XYZDiffuseTex1");
    m_frameWidth = m_frames ? 1.0f / static_cast<float>(m_frames) : 0.0f;
    m_next = m_interval.Draw();
    // Sizes past 32 bits are asked as 0, which the engine refuses like any buffer too large.
    const uint64_t bytes = static_cast<uint64_t>(m_maxParts) * static_cast<uint64_t>(m_maxClouds) * kQuadBytes;
    // Room for each cloud at its largest: 10 clouds of 20 parts need 200 quads. SpawnCloud stays
    // within m_maxParts and Update within m_maxClouds, so the packed quads fit.
    if (m_render->CreateVertexBuffer(bytes > UINT32_MAX ? 0u : static_cast<unsigned>(bytes),
                                     PointsSystem::kVertexBytes, 0, kFvf, kvrcore::POOL_MANAGED, m_buffer) < 0) {
        KVR_LOG_ERROR(L"Create vertex buffer for particle oblaka.");
        return 0;
    }
    m_clouds.reserve(static_cast<size_t>(m_maxClouds));
    SpawnInitialClouds();
    return 0;
}

bool COblaka::LockBuffer() {
    // The lock is shared by all writes of one pass, so a frame that changes no vertices does not
    // lock at all. Whoever starts a pass must unlock and clear m_locked at its end.
    if (m_locked) return true;
    if (m_buffer.Lock(0, 0, &m_locked) < 0 || !m_locked) {
        m_locked = nullptr;
        KVR_LOG_ERROR(L"Lock vertex buffer for particle oblaka.");
        return false;
    }
    return true;
}

void COblaka::WriteParticle(const SCloudParticle& p, int vertex, bool positionsOnly) {
    auto* v = static_cast<PointsSystem::SVertex*>(m_locked) + vertex;
    const SScreenRect& q = m_partRect;
    // Corners are relative to the cloud, whose matrix places them in the scene; u carries the
    // quad's width and r its height.
    const auto at = [&](float across, float along) {
        return p.position + p.u * (p.scaleX * across) + p.r * (p.scaleY * along);
    };
    const Vec3f corner[6] = {at(q.left, q.top),  at(q.right, q.top),    at(q.left, q.bottom),
                             at(q.right, q.top), at(q.right, q.bottom), at(q.left, q.bottom)};
    const float u0 = p.frame, u1 = p.frame + m_frameWidth;
    const float uv[6][2] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 0}, {u1, 1}, {u0, 1}};
    const float a = std::clamp(p.alpha * 255.0f * m_objectAlpha, 0.0f, 255.0f);
    // Alpha goes into the top byte over white: a particle alpha of 0.5 at full object alpha gives
    // 127 and so 0x7FFFFFFF.
    const uint32_t color = static_cast<uint32_t>(a) << 24 | 0xFFFFFFu;
    for (int i = 0; i < kVerticesPerQuad; ++i) {
        v[i].x = corner[i].x;
        v[i].y = corner[i].y;
        v[i].z = corner[i].z;
        if (positionsOnly) continue;
        v[i].color = color;
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
}

int COblaka::SpawnCloud(SCloud& cloud, int firstVertex) {
    const int m = m_maxParts;
    // Between half of the maximum and all of it: with 20 parts and a draw of 0.5 this is 10 + 5 =
    // 15. A maximum of 1 can give 0, and then the cloud is left untouched.
    const int count = m / 2 + static_cast<int>(static_cast<float>(m) * RandomFloat01() / 2.0f);
    if (count == 0) return 0;
    cloud.particles.assign(static_cast<size_t>(count), SCloudParticle{});
    // The box starts inside out so that the first particle sets it. Only x and z are narrowed
    // below and read by UpdateCloud.
    cloud.boxMin = {1000, 1000, 1000};
    cloud.boxMax = {-1000, -1000, -1000};
    cloud.spinning = false;
    if (!LockBuffer()) return E_FAIL;
    const float w = m_cloudRect.right - m_cloudRect.left, h = m_cloudRect.top - m_cloudRect.bottom;
    const float pw = std::fabs(m_partRect.right - m_partRect.left) / 2.0f;
    const float ph = std::fabs(m_partRect.top - m_partRect.bottom) / 2.0f;
    for (int i = 0; i < count; ++i) {
        SCloudParticle& p = cloud.particles[static_cast<size_t>(i)];
        const float r1 = RandomFloat01(), r2 = RandomFloat01();
        p.position = {w / 2.0f - w * r2, 0.0f, -h / 2.0f + h * r1};
        p.r = {0, 0, 1};
        if (m_begRotate != 0.0f) {
            const float a = (1.0f - 2.0f * RandomFloat01()) * m_begRotate;
            p.r = {std::sin(a), 0.0f, std::cos(a)};
        }
        p.r.Normalize();
        // u is r turned by a quarter in the xz plane, so (0, 0, 1) gives (-1, 0, 0) and the quad
        // lies flat.
        p.u = {-p.r.z, 0.0f, p.r.x};
        cloud.boxMin.x = std::min(cloud.boxMin.x, p.position.x - pw);
        cloud.boxMax.x = std::max(cloud.boxMax.x, p.position.x + pw);
        cloud.boxMin.z = std::min(cloud.boxMin.z, p.position.z - ph);
        cloud.boxMax.z = std::max(cloud.boxMax.z, p.position.z + ph);
        p.scaleX = m_scaleX.Draw();
        p.scaleY = m_scaleY.Draw();
        p.alpha = m_alpha.Draw();
        // Picks a whole frame and stores its left texture edge: with 4 frames, a draw of 0.6 gives
        // frame 2 and an edge at 0.5.
        p.frame = std::trunc(static_cast<float>(m_frames) * RandomFloat01()) * m_frameWidth;
        if (p.frame > 1.0f) p.frame -= m_frameWidth;
        p.spin = 0.0f;
        if (m_spin.min != 0.0f || m_spin.random) p.spin = m_spin.Draw();
        if (p.spin != 0.0f) cloud.spinning = true;
        WriteParticle(p, firstVertex + kVerticesPerQuad * i, false);
    }
    return 1;
}

void COblaka::AddCloud(SCloud& cloud, const Vec3f& spawn) {
    cloud.position = spawn;
    cloud.base = Mat4f::Translation(spawn.x, spawn.y, spawn.z);
    cloud.draw = cloud.base * m_temp;
    // The list takes a copy, which lets SpawnInitialClouds reuse one cloud for all its spawns.
    m_clouds.push_back(cloud);
}

void COblaka::SpawnInitialClouds() {
    const int n = std::min(m_beginClouds, m_maxClouds);
    SCloud spare;
    int first = 0;
    for (int i = 0; i < n; ++i) {
        // A cloud without particles is skipped and takes no room, so fewer than n may appear.
        if (SpawnCloud(spare, first) == 0) continue;
        spare.velocity = m_windDir * m_wind.Draw();
        const float r1 = RandomFloat01(), r2 = RandomFloat01();
        AddCloud(spare, {m_emitterPos.x + m_emitter.left + m_emitter.width * r1, m_emitterPos.y,
                         m_emitterPos.z + m_emitter.top + m_emitter.height * r2});
        first += kVerticesPerQuad * static_cast<int>(spare.particles.size());
    }
    if (m_locked) {
        m_buffer.Unlock();
        m_locked = nullptr;
    }
}

int COblaka::UpdateCloud(SCloud& cloud, float dt, int firstVertex, int rewrite) {
    cloud.position += cloud.velocity * dt;
    const Vec3f& p = cloud.position;
    // A cloud is gone when its trailing edge passes the far side: with the emitter at x = 0, right
    // at 10 and boxMin.x at -3, one moving towards +x goes once p.x exceeds 13.
    const Vec3f& v = cloud.velocity;
    // x and z leave separately; a component of 0 never leaves.
    if ((v.x > 0 && p.x + cloud.boxMin.x > m_emitterPos.x + m_emitter.right) ||
        (v.x < 0 && p.x + cloud.boxMax.x < m_emitterPos.x + m_emitter.left) ||
        (v.z > 0 && p.z + cloud.boxMin.z > m_emitterPos.z + m_emitter.top) ||
        (v.z < 0 && p.z + cloud.boxMax.z < m_emitterPos.z + m_emitter.bottom))
        return 0;
    cloud.draw.m[12] = p.x;
    cloud.draw.m[14] = p.z;
    // Drift lives in the matrix alone, so vertices need writing only for turning quads or after
    // the cloud's place in the buffer has moved.
    if (!rewrite && !cloud.spinning) return 1;
    if (!LockBuffer()) return E_FAIL;
    for (size_t i = 0; i < cloud.particles.size(); ++i) {
        SCloudParticle& q = cloud.particles[i];
        if (q.spin != 0.0f) {
            const float a = dt * q.spin, c = std::cos(a), s = std::sin(a);
            // The braces build the whole vector before it is assigned, so both terms use the old
            // x. Turning r and u by the same angle keeps them perpendicular.
            q.r = {q.r.x * c - q.r.z * s, q.r.y, q.r.x * s + q.r.z * c};
            q.u = {q.u.x * c - q.u.z * s, q.u.y, q.u.x * s + q.u.z * c};
        }
        // A moved quad lands on vertices of other quads and needs colour and texture coordinates
        // too; one that only turns needs just positions.
        if (rewrite || q.spin != 0.0f)
            WriteParticle(q, firstVertex + kVerticesPerQuad * static_cast<int>(i), !rewrite);
    }
    return 1;
}

long COblaka::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    m_locked = nullptr;
    int first = 0;
    int rewrite = 0;
    for (size_t i = 0; i < m_clouds.size();) {
        if (UpdateCloud(m_clouds[i], dt, first, rewrite) == 0) {
            // Later clouds move down to close the gap, so rewrite stays set for the rest of the
            // pass. With 10, 12 and 8 quads the starts are 0, 60 and 132; once the first is gone,
            // the others start at 0 and 72. The index stays, as the next cloud now has it.
            m_clouds.erase(m_clouds.begin() + static_cast<std::ptrdiff_t>(i));
            rewrite = 1;
            continue;
        }
        first += kVerticesPerQuad * static_cast<int>(m_clouds[i].particles.size());
        ++i;
    }
    m_timer += dt;
    // A drawn pause of 0 turns off later births. While the sky is full the timer runs on, so a new
    // cloud comes as soon as a place is free.
    if (m_next != 0.0f && m_timer >= m_next && static_cast<int>(m_clouds.size()) < m_maxClouds &&
        m_buffer.IsCreated()) {
        SCloud cloud;
        // After the loop, first points just behind the last remaining cloud, which is where the
        // new quads go.
        if (SpawnCloud(cloud, first) != 0) {
            cloud.velocity = m_windDir * m_wind.Draw();
            AddCloud(cloud, {m_emitterPos.x, m_emitterPos.y,
                             m_emitterPos.z + m_emitter.top + m_emitter.height * RandomFloat01()});
        }
        // Subtracting keeps the surplus: 5.2 against a pause of 5 leaves 0.2. The turn is used up
        // even if the cloud got no particles.
        m_timer -= m_next;
        m_next = m_interval.Draw();
    }
    if (m_locked) {
        m_buffer.Unlock();
        m_locked = nullptr;
    }
    return 0;
}

long COblaka::Render() {
    if (!m_render || m_clouds.empty()) return 0;
    m_render->BindDeclaration(m_declaration);
    m_render->BindRenderSeting(m_seting, 1, 0);
    m_render->BindTexture(0, m_texture);
    m_render->SetVertexBuffer(0, m_buffer, 0);
    int first = 0;
    for (const SCloud& c : m_clouds) {
        const int n = static_cast<int>(c.particles.size());
        m_render->SetTransform(kvrcore::TS_WORLD, c.draw);
        // Two triangles per quad, while first advances by the quad's full vertex count, in step
        // with the offsets used for writing.
        m_render->DrawPrimitive(kvrcore::PT_TRIANGLELIST, static_cast<unsigned>(first), 2u * static_cast<unsigned>(n));
        first += kVerticesPerQuad * n;
    }
    return 0;
}

void COblaka::SetAlpha(float alpha) {
    m_objectAlpha = std::clamp(alpha, 0.0f, 1.0f);
    Update(0.0f, nullptr);
}

float COblaka::GetAlpha() {
    return m_objectAlpha;
}

void COblaka::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // This puts each cloud back at its spawn point; the next UpdateCloud writes the drifted x and
    // z again, while the height stays as set here.
    for (SCloud& c : m_clouds) c.draw = c.base * m_temp;
}
