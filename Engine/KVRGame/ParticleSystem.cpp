/*
 * Simulates and draws particles for a set of emitters. AddEmiterInfo merges a description with a
 * placement record into a self-contained SEmiter; Update then ages and moves its particles, emits
 * new ones and drops finished emitters, and Render turns each emitter's particles into textured
 * quads. The emitters share one vertex buffer, refilled for each draw, and one counter, m_live,
 * which must equal the sum of their particle counts because the capacity check depends on it. Code
 * that adds or removes particles therefore has to adjust m_live too. Emission also needs
 * m_playing, which Play or a successful XML load sets.
 */
#include "KVRGame/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

// Maps a Rand() result of 0 to 0.0 and of 32767 to 1.0, so the upper end is included.
float Random01() {
    return static_cast<float>(kvrcore::EngineRandom().Rand()) / 32767.0f;
}

// Blends each 8-bit channel separately; the top byte, alpha, is also scaled by alphaFactor. Adding
// 0.5 rounds to nearest: from 0 to 255 at t = 0.5 gives 127.5, stored as 128. The clamp keeps a
// channel from spilling into its neighbour.
uint32_t LerpColor(uint32_t a, uint32_t b, float t, float alphaFactor) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF);
        float cb = static_cast<float>((b >> shift) & 0xFF);
        float c = ca + (cb - ca) * t;
        if (shift == 24) c *= alphaFactor;
        c = std::clamp(c, 0.0f, 255.0f);
        out |= static_cast<uint32_t>(c + 0.5f) << shift;
    }
    return out;
}

constexpr int kEngineParticleLimit = SParticleEmiterInfo::kMaxParticlesLimit;

} // namespace

// Running state of one emitter. Burst is the configured size and PendingBurst what the next start
// still owes, so a restart can refill one from the other. Accum carries the fraction of a particle
// left over between updates.
struct CParticleSystem::SEmiter {
    int Id = 0;
    SParticleEmiterInfo Info;
    Vec3f Position;
    SEmiterArea Area;
    CGeometryRegion3D Region;
    std::vector<Vec3f> Points;
    int State = 1;
    bool RemoveWhenEmpty = false;
    bool OneShot = false;
    bool BurstDone = false;
    int PendingBurst = 0;
    int Burst = 0;
    float Delay = 0;
    float Emitting = 0; // time since switched on
    float Duration = 0;
    float Accum = 0;
    float Rate = 0;
    float SizeFactor = 1, SpeedFactor = 1, AlphaFactor = 1, ExtraGravity = 0, Spin = 0;
    int MaxParticles = 0;
    kvrcore::CTexture Texture;
    int RenderId = -1;
    std::vector<SParticle> Particles;
};

CParticleSystem::CParticleSystem(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}

CParticleSystem::~CParticleSystem() {
    CParticleSystem::Release(0);
}

// A capacity of 0 does not mean "no particles": RoomFor then falls back to the engine limit.
int CParticleSystem::Init(int count) {
    m_capacity = std::clamp(count, 0, kEngineParticleLimit);
    return 1;
}

const CParticleEmiterStateManager* CParticleSystem::Manager() const {
    if (m_manager) return m_manager;
    return m_core ? m_core->GetParticleStateManager() : nullptr;
}

// Ids are looked up by search because removing an emitter shifts the positions of those after it.
CParticleSystem::SEmiter* CParticleSystem::FindEmiter(int id) {
    for (auto& e : m_emiters)
        if (e->Id == id) return e.get();
    return nullptr;
}

const CParticleSystem::SEmiter* CParticleSystem::FindEmiter(int id) const {
    for (const auto& e : m_emiters)
        if (e->Id == id) return e.get();
    return nullptr;
}

int CParticleSystem::AddEmiter(const CBaseParamInitEmiter& record, float scale) {
    const CParticleEmiterStateManager* manager = Manager();
    const SParticleEmiterInfo* info = manager ? manager->Find(record.m_Name) : nullptr;
    if (!info) {
        KVR_LOG_ERROR(L"No find particle emiter %s", record.m_Name.c_str());
        return -1;
    }
    return AddEmiterInfo(*info, record, scale);
}

// Record values override the description where they are set: non-empty strings, or numbers above
// 0. scale multiplies rate and burst but not the particle limit. Returns the new id, or -1 when
// the system is full.
int CParticleSystem::AddEmiterInfo(const SParticleEmiterInfo& info, const CBaseParamInitEmiter& r,
                                   float scale) {
    if (static_cast<int>(m_emiters.size()) >= kMaxEmiters) {
        KVR_LOG_ERROR(L"Too many particle emiters (%s)", r.m_Name.c_str());
        return -1;
    }
    if (!std::isfinite(scale) || scale < 0) scale = 0;
    auto e = std::make_unique<SEmiter>();
    e->Id = m_nextId++;
    // Taken by value, so the emitter does not depend on the manager's list and the overrides below
    // leave the shared description untouched.
    e->Info = info;
    if (!r.m_TextureName.empty()) e->Info.Texture = r.m_TextureName;
    if (!r.m_RenderSeting.empty()) e->Info.Render = r.m_RenderSeting;
    e->Position = Vec3f{r.m_X, r.m_Y, r.m_Z};
    e->Area = r.m_Area;
    e->Region = r.m_Region;
    e->Points = r.m_PointsA;
    e->MaxParticles = r.m_SettingA > 0 ? std::min(r.m_SettingA, kEngineParticleLimit) : e->Info.MaxParticles;
    e->Rate = (r.m_SettingB > 0 ? static_cast<float>(r.m_SettingB) : e->Info.Rate) * scale;
    e->Rate = std::min(e->Rate, SParticleEmiterInfo::kMaxRate);
    int burst = r.m_SettingC > 0 ? r.m_SettingC : e->Info.Burst;
    // The limit is applied while still in float, since converting an out-of-range float to int is
    // undefined. The fraction is cut off: a burst of 10 at scale 0.25 gives 2.
    e->Burst = static_cast<int>(
        std::min(static_cast<float>(burst) * scale, static_cast<float>(kEngineParticleLimit)));
    e->PendingBurst = e->Burst;
    // Mode 2 is a single burst: the rate is zeroed here and Update removes the emitter once its
    // particles have died.
    e->OneShot = r.m_SettingG == 2;
    if (e->OneShot) e->Rate = 0;
    auto finite = [](float v, float def) { return std::isfinite(v) ? v : def; };
    e->Delay = std::max(0.0f, finite(r.m_Floats[0], 0));
    e->Duration = r.m_Floats[1] > 0 && std::isfinite(r.m_Floats[1]) ? r.m_Floats[1] : e->Info.Duration;
    e->SizeFactor = finite(r.m_Floats[2], 1) * finite(r.m_Area.Scale1, 1);
    e->Spin = finite(r.m_Floats[3], 0) + e->Info.Spin;
    e->AlphaFactor = std::clamp(finite(r.m_Floats[4], 1), 0.0f, 1.0f);
    e->ExtraGravity = finite(r.m_Floats[5], 0);
    e->SpeedFactor = finite(r.m_Area.Scale2, 1);

    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // A texture handle in the record wins over any name. If loading by name fails, the emitter is
    // still added and is drawn with no texture bound.
    if (!r.m_Texture.Empty()) {
        e->Texture = r.m_Texture;
    } else if (render && !e->Info.Texture.empty()) {
        if (render->LoadTexture(e->Info.Texture.c_str(), e->Texture, true, false) < 0) {
            KVR_LOG_WARNING(L"Load texture %s for particle emiter %s", e->Info.Texture.c_str(),
                            r.m_Name.c_str());
            e->Texture = kvrcore::CTexture();
        }
    }
    if (render) {
        e->RenderId = e->Info.Render.empty() ? -1 : render->GetRenderSetingID(e->Info.Render.c_str());
        if (e->RenderId < 0) {
            if (!e->Info.Render.empty())
                KVR_LOG_WARNING(L"No find render seting %s for particle emiter %s", e->Info.Render.c_str(),
                                r.m_Name.c_str());
            e->RenderId = GetEngineSetingID(render, ES_TEXTURED);
        }
    }
    int id = e->Id;
    m_emiters.push_back(std::move(e));
    return id;
}

// Returns 0 for an unknown id or state. After state 3 with v equal to 0 the id is no longer valid.
int CParticleSystem::SetEmiterState(int id, int state, float v) {
    SEmiter* e = FindEmiter(id);
    if (!e) return 0;
    switch (state) {
    case 1:
        // An emitter that is on and still waiting for its burst is left alone, so repeated calls
        // do not disturb a running delay. A restart does not rewind Delay.
        if (e->State != 1 || e->BurstDone) {
            e->State = 1;
            e->Emitting = 0;
            e->Accum = 0;
            e->BurstDone = false;
            e->PendingBurst = e->Burst;
        }
        break;
    case 0:
        // Only emission stops; particles already out live on in Update.
        e->State = 0;
        e->PendingBurst = 0;
        break;
    case 3:
        // Non-zero v lets the live particles finish before Update removes the emitter. Zero erases
        // it at once, so its particles must be taken off m_live first, while they can still be
        // counted.
        if (v != 0.0f) {
            e->State = 0;
            e->PendingBurst = 0;
            e->RemoveWhenEmpty = true;
        } else {
            m_live -= static_cast<int>(e->Particles.size());
            m_emiters.erase(std::find_if(m_emiters.begin(), m_emiters.end(),
                                         [id](const std::unique_ptr<SEmiter>& p) { return p->Id == id; }));
        }
        break;
    default:
        return 0;
    }
    return 1;
}

int CParticleSystem::GetEmiterState(int id) const {
    const SEmiter* e = FindEmiter(id);
    return e ? e->State : -1;
}

int CParticleSystem::GetEmiterParticleCount(int id) const {
    const SEmiter* e = FindEmiter(id);
    return e ? static_cast<int>(e->Particles.size()) : -1;
}

// The pointer refers to the emitter's own list: its contents change with each Update, and it
// dangles once the emitter is removed.
const std::vector<CParticleSystem::SParticle>* CParticleSystem::GetParticles(int id) const {
    const SEmiter* e = FindEmiter(id);
    return e ? &e->Particles : nullptr;
}

int CParticleSystem::GetLiveCount() const {
    return m_live;
}

bool CParticleSystem::RoomFor() const {
    int limit = m_capacity > 0 ? m_capacity : kEngineParticleLimit;
    return m_live < limit;
}

// Adds up to count particles and drops the rest when the emitter's or the system's limit is
// reached; dropped ones are not made up later.
void CParticleSystem::Emit(SEmiter& e, int count) {
    const SParticleEmiterInfo& in = e.Info;
    for (int n = 0; n < count; ++n) {
        if (static_cast<int>(e.Particles.size()) >= e.MaxParticles || !RoomFor()) return;
        SParticle p;
        Vec3f pos = e.Position;
        // The start point comes from the first source available: region, then point list, then
        // area, then the emitter position. A region supplies x and z only, points are used as
        // absolute positions, and area bounds are offsets from the emitter.
        if (!e.Region.IsEmpty()) {
            Vec3f q = e.Region.GetRandomPoint(kvrcore::EngineRandom());
            pos = Vec3f{q.x, e.Position.y, q.z};
        } else if (!e.Points.empty()) {
            size_t i = static_cast<size_t>(kvrcore::EngineRandom().Rand()) % e.Points.size();
            pos = e.Points[i];
        } else if (e.Area.Width > 0 && e.Area.Depth > 0) {
            pos.x = e.Position.x + e.Area.Left + Random01() * (e.Area.Right - e.Area.Left);
            pos.z = e.Position.z + e.Area.Near + Random01() * (e.Area.Far - e.Area.Near);
        }
        p.Pos = pos;
        // A random direction over a full turn (2 pi) and a random speed up to Spread are added to
        // the base velocity in x and z; y gets no spread.
        float a = Random01() * 6.2831853f;
        float s = in.Spread * Random01();
        p.Vel = Vec3f{(in.VelX + std::cos(a) * s) * e.SpeedFactor, in.VelY * e.SpeedFactor,
                      (in.VelZ + std::sin(a) * s) * e.SpeedFactor};
        p.Life = in.LifeMin + Random01() * (in.LifeMax - in.LifeMin);
        p.Angle = Random01() * 6.2831853f;
        e.Particles.push_back(p);
        ++m_live;
    }
}

// Existing particles are aged before new ones are emitted, so a new particle is first drawn at age
// 0. Ageing goes on while stopped or switched off; only emission depends on m_playing and State. A
// negative or non-finite dt counts as 0.
long CParticleSystem::Update(float dt, CMouseCursor*) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (size_t k = 0; k < m_emiters.size();) {
        SEmiter& e = *m_emiters[k];
        // Age and move the live particles.
        const float gravity = e.Info.Gravity + e.ExtraGravity;
        for (size_t i = 0; i < e.Particles.size();) {
            SParticle& p = e.Particles[i];
            p.Age += dt;
            if (p.Age >= p.Life) {
                // The last particle fills the gap, which avoids shifting the list but changes its
                // order. i stays put because the moved particle has not been aged yet.
                p = e.Particles.back();
                e.Particles.pop_back();
                --m_live;
                continue;
            }
            p.Vel.z += gravity * dt;
            p.Pos.x += p.Vel.x * dt;
            p.Pos.y += p.Vel.y * dt;
            p.Pos.z += p.Vel.z * dt;
            p.Angle += e.Spin * dt;
            ++i;
        }
        // Emit.
        if (m_playing && e.State == 1) {
            // The update that uses up the delay emits nothing. With Delay 0.1 and dt 0.06, two
            // updates bring it to -0.02 and the third emits.
            if (e.Delay > 0) {
                e.Delay -= dt;
            } else {
                // Duration limits the steady rate, not the burst, and is counted from the end of
                // the delay.
                bool active = e.Duration <= 0 || e.Emitting < e.Duration;
                if (!e.BurstDone) {
                    Emit(e, e.PendingBurst);
                    e.PendingBurst = 0;
                    e.BurstDone = true;
                }
                if (active && e.Rate > 0) {
                    // Whole particles are emitted and the fraction is kept, so low rates survive
                    // short frames. At Rate 10 and dt 0.016 each update adds 0.16; the seventh
                    // reaches 1.12, emits one and keeps 0.12.
                    e.Accum += e.Rate * dt;
                    int n = static_cast<int>(std::min(e.Accum, static_cast<float>(kEngineParticleLimit)));
                    e.Accum -= static_cast<float>(n);
                    Emit(e, n);
                }
                e.Emitting += dt;
                if (e.OneShot) e.RemoveWhenEmpty = true;
            }
        }
        // Being empty, the emitter has nothing left to take off m_live. k is not advanced, since
        // the next emitter moves into this position.
        if (e.RemoveWhenEmpty && e.Particles.empty()) {
            m_emiters.erase(m_emiters.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        ++k;
    }
    return 0;
}

// Fills the shared buffer for one emitter, given by position and not by id, and returns the vertex
// count, six per particle. The next fill overwrites the result.
size_t CParticleSystem::FillVertices(size_t index) {
    if (index >= m_emiters.size()) return 0;
    FillVertices(*m_emiters[index], GetDrawAlpha());
    return m_emiters[index]->Particles.size() * 6;
}

void CParticleSystem::FillVertices(const SEmiter& e, float alpha) {
    m_vertices.resize(e.Particles.size() * 6 * sizeof(STexturedVertex));
    STexturedVertex* v = reinterpret_cast<STexturedVertex*>(m_vertices.data());
    const SParticleEmiterInfo& in = e.Info;
    for (const SParticle& p : e.Particles) {
        // t is the elapsed share of the life, and the guard avoids dividing by a zero life. Fade
        // rises from 0 to 1 over the first FadeIn share: with FadeIn 0.2, t = 0.1 gives half the
        // alpha.
        float t = p.Life > 0 ? p.Age / p.Life : 1.0f;
        float size = (in.SizeStart + (in.SizeEnd - in.SizeStart) * t) * e.SizeFactor;
        float fade = in.FadeIn > 0 && t < in.FadeIn ? t / in.FadeIn : 1.0f;
        uint32_t c = LerpColor(in.ColorStart, in.ColorEnd, t, fade * alpha * e.AlphaFactor);
        float h = size * 0.5f;
        float cs = std::cos(p.Angle) * h, sn = std::sin(p.Angle) * h;
        // Corners in the x/z plane: (-h,-h), (h,-h), (h,h), (-h,h) turned by the angle.
        const float cx[4] = {-cs + sn, cs + sn, cs - sn, -cs - sn};
        const float cz[4] = {-sn - cs, sn - cs, sn + cs, -sn + cs};
        const float u[4] = {0, 1, 1, 0};
        const float w[4] = {1, 1, 0, 0};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            *v++ = STexturedVertex{p.Pos.x + cx[k], p.Pos.y, p.Pos.z + cz[k], c, u[k], w[k]};
        }
    }
}

// Each emitter must be drawn before the next is filled, because both use m_vertices.
long CParticleSystem::Render() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || !m_visible || m_live == 0) return 0;
    int decl = GetTexturedDeclarationID(render);
    if (decl < 0) return 0;
    const float alpha = GetDrawAlpha();
    render->SetTransform(kvrcore::TS_WORLD, m_temp);
    for (const auto& ep : m_emiters) {
        const SEmiter& e = *ep;
        if (e.Particles.empty()) continue;
        FillVertices(e, alpha);
        render->BindRenderSeting(e.RenderId, 1, 0);
        render->BindDeclaration(decl);
        // Binding null explicitly keeps the previous emitter's texture from being used here.
        if (!e.Texture.Empty())
            render->BindTexture(0, e.Texture);
        else
            render->BindTexture(0, nullptr);
        render->DrawPrimitiveUP(kvrcore::PT_TRIANGLELIST, static_cast<unsigned>(e.Particles.size() * 2),
                                m_vertices.data(), sizeof(STexturedVertex));
    }
    return 0;
}

// Restarts every emitter, including those switched off one by one. Live particles stay, and delays
// are not rewound.
void CParticleSystem::Play(int) {
    m_playing = true;
    for (auto& e : m_emiters) {
        e->State = 1;
        e->Emitting = 0;
        e->Accum = 0;
        e->BurstDone = false;
        e->PendingBurst = e->Burst;
    }
}

// Mode 0 removes the particles at once; any other mode lets them live out while nothing new is
// emitted.
void CParticleSystem::Stop(int mode) {
    m_playing = false;
    if (mode == 0) {
        for (auto& e : m_emiters) e->Particles.clear();
        m_live = 0;
    }
}

void CParticleSystem::Clear() {
    m_emiters.clear();
    m_live = 0;
}

int CParticleSystem::Load(unsigned long flags) {
    if (flags & kvrcore::LOAD_TEXTURES)
        for (auto& e : m_emiters)
            if (!e->Texture.Empty()) e->Texture.Load();
    return 1;
}

// Particles are dropped whatever the flags say, but the emitters and their settings remain, so
// emission can carry on after a later Load.
int CParticleSystem::UnLoad(unsigned long flags) {
    if (flags & kvrcore::LOAD_TEXTURES)
        for (auto& e : m_emiters)
            if (!e->Texture.Empty()) e->Texture.UnLoad();
    for (auto& e : m_emiters) e->Particles.clear();
    m_live = 0;
    return 1;
}

long CParticleSystem::Release(int) {
    Clear();
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    return 0;
}

// Replaces the current emitters with those of the element. One unknown name or a failed add clears
// everything and returns E_FAIL, so a partly loaded set is never left behind.
long CParticleSystem::Load(TiXmlElement* properties, const wchar_t* file, unsigned long) {
    Clear();
    if (!properties) {
        KVR_LOG_ERROR(L"Null xml element.");
        return E_FAIL;
    }
    // Placement attributes read below; listing them keeps ReadEmiterInfo from warning about them.
    static const char* const kExtra[] = {"X", "Y", "Z", "Mode", "Left", "Near", "Right", "Far", nullptr};
    const CParticleEmiterStateManager* manager = Manager();
    if (kvrxml::HasAttr(properties, "Capacity")) Init(kvrxml::AttrInt(properties, "Capacity", 0));
    int count = 0;
    for (const TiXmlElement* el = kvrxml::IterateChildrenElementUpper(properties, "Emiter", nullptr); el;
         el = kvrxml::IterateChildrenElementUpper(properties, "Emiter", el)) {
        std::wstring name = kvrxml::AttrW(el, "Name");
        const SParticleEmiterInfo* base = manager ? manager->Find(name) : nullptr;
        if (!base) {
            KVR_LOG_ERROR(L"No find particle emiter %s (%s)", name.c_str(), file ? file : L"");
            Clear();
            return E_FAIL;
        }
        // A copy, so attributes on this element override the named description for this object
        // alone.
        SParticleEmiterInfo info = *base;
        ReadEmiterInfo(el, info, kExtra, name.c_str());
        CBaseParamInitEmiter record;
        record.m_Name = name;
        record.m_X = kvrxml::AttrFloat(el, "X", 0);
        record.m_Y = kvrxml::AttrFloat(el, "Y", 0);
        record.m_Z = kvrxml::AttrFloat(el, "Z", 0);
        record.m_SettingG = kvrxml::AttrInt(el, "Mode", 1);
        SEmiterArea& a = record.m_Area;
        a.Left = kvrxml::AttrFloat(el, "Left", 0);
        a.Near = kvrxml::AttrFloat(el, "Near", 0);
        a.Right = kvrxml::AttrFloat(el, "Right", 0);
        a.Far = kvrxml::AttrFloat(el, "Far", 0);
        // Emit uses the area only when both sizes are above 0. Left -50 and Right 50 give a Width
        // of 100; with no bounds given both are 0 and particles start at X, Y, Z.
        a.Width = a.Right - a.Left;
        a.Depth = a.Far - a.Near;
        if (AddEmiterInfo(info, record, 1.0f) < 0) {
            Clear();
            return E_FAIL;
        }
        ++count;
    }
    if (count == 0) {
        KVR_LOG_ERROR(L"No emiters in particle object (%s)", file ? file : L"");
        return E_FAIL;
    }
    m_playing = true;
    return 0;
}

} // namespace kvrgame
