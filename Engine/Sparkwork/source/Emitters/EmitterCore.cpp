/*
 * Simulates one emitter: settings come from XML, InitializeParticlesBuffer builds a particle pool
 * with six vertices per particle, and Update releases new particles and advances the live ones.
 * During Update, RunTicks calls TickEmitter, which pops particles from the pool, and
 * ReleaseParticle gives them start values and appends them to m_live; expired ones go back to the
 * pool. m_live only borrows the pool's particles, so ClearParticle has to run before the pool is
 * unloaded or resized. Drawing resources and buffers are reached through virtual calls, which lets
 * the simulation run on its plain arrays alone.
 */
#include "Sparkwork/source/Emitters/EmitterCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "KVRCore/DebugLog.h"
#include "Sparkwork/source/Modifier.h"
#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/ParticleCollection.h"
#include "Sparkwork/source/ParticleListener.h"
#include "Sparkwork/source/ParticleTexture.h"
#include "Sparkwork/source/SparkworkRandom.h"
#include "Sparkwork/source/SplinePointSource.h"
#include "Xml/XmlUtil.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

namespace {

// Ticks one update may run; past it the accumulator is reset (a rate that the clock cannot follow).
constexpr int kMaxTicksPerUpdate = 1 << 20;

// Texture coordinates of the six corners of a quad (two triangles).
constexpr float kCornerU[6] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
constexpr float kCornerV[6] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
// Signs of the half width (A) and half height (B) at each corner.
constexpr float kCornerA[6] = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
// The four corner tables share one index. Corners 0 to 2 form the first triangle and 3 to 5 the
// second; corners 2 and 3 coincide, as do 5 and 0, because a triangle list repeats the ends of the
// diagonal.
constexpr float kCornerB[6] = {1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f};

constexpr uint32_t kInitialNormalColor = 0x88888888u;
constexpr uint32_t kInitialOverlayColor = 0xFFFFFFFFu;

bool IsZero(const kvrmath::Vec3<float>& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Both ends can be reached: a Rand() of 0 gives 0 and 32767 gives exactly 1.
float Rnd01() {
    return static_cast<float>(SparkworkRandom().Rand() / 32767.0);
}

} // namespace

// The pool gets its capacity here but no particles; those are made by FillPool during a build.
// Each construction, clones included, also calls ReseedSparkworkRandom.
CEmitterCore::CEmitterCore(kvrgame::CGameCore* core, int count, EmitterTypes type)
    : m_emitterType(type), m_pool(new ParticleCollection(core, count)), m_live(new std::vector<CParticle*>()),
      m_modifiers(new ModifierCollection()), m_core(core) {
    ReseedSparkworkRandom();
}

CEmitterCore::~CEmitterCore() {
    // Listeners belong to the emitter once set, so they are deleted here. The spline point source
    // is not deleted, as clones share its pointer.
    for (CParticleListener*& l : m_listeners) {
        delete l;
        l = nullptr;
    }
    delete m_pool;
    delete m_modifiers;
    delete m_live;
}

void CEmitterCore::SetReleaseListener(CParticleListener* listener) {
    // Setting the same listener again must not delete it. Another listener, or null, destroys the
    // one held before.
    if (m_listeners[0] != listener) delete m_listeners[0];
    m_listeners[0] = listener;
}

void CEmitterCore::SetDieListener(CParticleListener* listener) {
    if (m_listeners[1] != listener) delete m_listeners[1];
    m_listeners[1] = listener;
}

// ---------------------------------------------------------------------------------------------------------
// Settings

float CEmitterCore::Angle() const {
    // The angle is rebuilt from its cosine and sine, so it comes back between -pi and pi: an angle
    // set as 4 radians reads as about -2.283.
    return static_cast<float>(std::atan2(static_cast<double>(m_sin), static_cast<double>(m_cos)));
}

void CEmitterCore::Angle(float a) {
    m_cos = std::cos(a);
    m_sin = std::sin(a);
}

void CEmitterCore::ReadSettings(TiXmlElement* e) {
    using namespace xml;
    if (m_emitterType == SplineEmitterType) {
        ReadString(e, "SplineFileName", m_splineFileName);
        ReadString(e, "SplineName", m_splineName);
        ReadBool(e, "FromPoints", m_fromPoints);
        ReadBool(e, "ClosedSpline", m_closedSpline);
    }
    ReadString(e, "EmitterName", m_name);
    ReadString(e, "Author", m_author);
    ReadString(e, "Description", m_description);
    ReadBool(e, "Enabled", m_enabled);
    ReadVec3(e, "EmitterPosition", m_emitterPosition);
    m_anchor = m_emitterPosition;
    ReadFloat(e, "ParticleInertionPercent", m_inertiaShare);
    ReadVec3(e, "OffsetStartPosition", m_offsetStartPosition);
    ReadBool(e, "SpeedDirection", m_speedDirection);
    std::wstring type;
    // Only the first letter decides, and case matters: M selects models and T selects textures. An
    // absent, empty or other text keeps the current type.
    if (ReadString(e, "ParticleType", type) && !type.empty()) {
        if (type[0] == L'M')
            m_particleType = ModelParticleType;
        else if (type[0] == L'T')
            m_particleType = TextureParticleType;
    }
    ReadBool(e, "Smoothing", m_smoothing);
    ReadVariable(e, "ReleaseMaskColor", m_maskColor);
    CColorFloat3* colors[2] = {&m_maskColor.color, &m_maskColor.variation};
    // The base and the variation are clamped separately, so their sum may still leave the range 0
    // to 1: a red of 0.9 with a variation of 0.3 can reach 1.2 on release.
    for (CColorFloat3* c : colors) {
        c->red = Clamp01(c->red);
        c->green = Clamp01(c->green);
        c->blue = Clamp01(c->blue);
    }
    ReadVariable(e, "ReleaseOpacityNormal", m_opacityNormal);
    m_opacityNormal.value = Clamp01(m_opacityNormal.value);
    m_opacityNormal.variation = Clamp01(m_opacityNormal.variation);
    ReadVariable(e, "ReleaseOpacityOverlay", m_opacityOverlay);
    m_opacityOverlay.value = Clamp01(m_opacityOverlay.value);
    m_opacityOverlay.variation = Clamp01(m_opacityOverlay.variation);
    ReadVariable(e, "ReleaseImpulse", m_impulse);
    ReadVariable(e, "ReleaseSpeed", m_speed);
    ReadVariable(e, "ReleaseResistance", m_resistance);
    ReadVariable(e, "ReleaseRotation", m_rotation);
    ReadVariable(e, "RotationVector", m_rotationVector);
    ReadBool(e, "IsRotationBilateral", m_rotationBilateral);
    ReadVariable(e, "ReleaseScale", m_scale);
    ReadString(e, "FileName", m_fileName);
    ReadString(e, "ModelName", m_modelName);
    ReadVariable(e, "ParticleLiveTime", m_particleLiveTime);
    ReadVariable(e, "ParticlesPerTick", m_particlesPerTick);
    ReadFloat(e, "TicksPerSecond", m_ticksPerSecond);
    ReadFloat(e, "EmitStartTime", m_emitStartTime);
    ReadFloat(e, "EmitLiveTime", m_emitLiveTime);
    if (m_emitterType == LineEmitterType) {
        float v = 0.0f;
        // Both values pass through their setters, since the angle is stored as a cosine and sine.
        // A missing entry leaves the current value in place.
        if (ReadFloat(e, "Length", v)) Length(v);
        if (ReadFloat(e, "Angle", v)) Angle(v);
        ReadBool(e, "Rectilinear", m_rectilinear);
        ReadBool(e, "EmitBothWays", m_emitBothWays);
    }

    // Written as a negated comparison so that NaN is reported as well as zero and negative rates.
    if (!(m_ticksPerSecond > 0.0f))
        KVR_LOG_WARNING(
            L"BasicEmitter->LoadContent(), Emitter %s: TicksPerSecond %g is not above 0, it ticks once "
            L"when emission starts",
            m_name.c_str(), static_cast<double>(m_ticksPerSecond));
    if (!(GetMaxLifeParticle() > 0.0f))
        KVR_LOG_WARNING(
            L"BasicEmitter->LoadContent(), Emitter %s: longest ParticleLiveTime %g is not above 0, its "
            L"particles die when released",
            m_name.c_str(), static_cast<double>(GetMaxLifeParticle()));
}

int CEmitterCore::LoadContent(TiXmlElement* emitter, unsigned long flags) {
    // All settings first, then one build: a second build would only repeat the first.
    ReadSettings(emitter);
    return InitializeParticlesBuffer(flags);
}

// ---------------------------------------------------------------------------------------------------------
// Building

CParticle* CEmitterCore::CreateParticle() {
    if (m_particleType == TextureParticleType) return new CParticleTexture();
    return nullptr;
}

void CEmitterCore::FillPool() {
    while (m_pool->IsAddParticle()) {
        CParticle* p = CreateParticle();
        // A type for which no particle can be made yields null; without this exit the pool would
        // never fill and the loop would not end.
        if (!p) break;
        m_pool->AddParticle(p);
    }
}

void CEmitterCore::BuildVertexArrays() {
    // A negative pool count is taken as 0. Otherwise each particle gets six vertices, so a pool of
    // 50 makes 300 entries in each of the three arrays.
    const int capacity = m_pool->Count() > 0 ? m_pool->Count() : 0;
    const size_t vertices = static_cast<size_t>(capacity) * 6;
    m_vertices.assign(vertices, SParticleVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < vertices; ++i) {
        // Texture coordinates are the same for each quad and are written once here; WriteQuad
        // leaves them untouched.
        m_vertices[i].u = kCornerU[i % 6];
        m_vertices[i].v = kCornerV[i % 6];
    }
    m_normalColors.assign(vertices, kInitialNormalColor);
    m_overlayColors.assign(vertices, kInitialOverlayColor);
    m_quadCount = 0;
}

void CEmitterCore::FreeVertexArrays() {
    m_vertices = {};
    m_normalColors = {};
    m_overlayColors = {};
    m_quadCount = 0;
}

bool CEmitterCore::ReadSplinePoints() {
    CSplinePointSource* source = m_pointSource ? m_pointSource : GetDefaultSplinePointSource();
    std::vector<kvrmath::Vec3<float>> points;
    if (!source || !source->ReadSplinePoints(m_splineFileName, m_splineName, points)) {
        kvrcore::InitError(L"SplineEmitter->InitializeSplineBuffer(), Error loading File: %s, Model: %s",
                           m_splineFileName.c_str(), m_splineName.c_str());
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
        return false;
    }
    // The stored points are replaced only after a successful read, so a failure keeps the earlier
    // ones.
    m_splinePoints = std::move(points);
    return true;
}

int CEmitterCore::InitializeParticlesBuffer(unsigned long flags) {
    // Spline points are read before anything is torn down: when they fail, the present particles
    // and buffers stay as they were.
    if (m_emitterType == SplineEmitterType && !ReadSplinePoints()) return 0;
    // An empty file name is logged but does not end the build; the resource loading that follows
    // decides the result.
    if (m_fileName.empty()) {
        kvrcore::InitError(
            L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! %s, "
            L"Model: %s",
            m_fileName.c_str(), m_modelName.c_str());
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
    }
    // Live particles return to the pool before it is unloaded, otherwise m_live would keep
    // pointers the pool no longer accounts for.
    ClearParticle();
    m_time = 0.0f;
    m_stop = false;
    m_pool->UnLoad();
    FreeVertexArrays();
    ReleaseDeviceBuffers();
    if (flags & kLoadParticles) m_pool->Load();

    if (m_particleType == ModelParticleType) {
        LoadDrawResources(flags); // a model that does not load leaves particles without a model
        if (flags & kLoadParticles) FillPool();
        return 1;
    }
    if (m_particleType == TextureParticleType) {
        // For textures a failed resource load ends the build before the pool is filled or vertex
        // arrays are made. Without the particle flag the build stops after the resources.
        if (!LoadDrawResources(flags)) return 0;
        if (!(flags & kLoadParticles)) return 1;
        FillPool();
        // The arrays come before the device buffers, because a buffer takes both its size and its
        // first contents from them.
        BuildVertexArrays();
        return CreateDeviceBuffers(flags) ? 1 : 0;
    }
    return 1;
}

int CEmitterCore::Load(unsigned long flags) {
    if (flags & kLoadParticles) m_pool->Load();
    if (m_particleType == TextureParticleType) {
        if (flags & kLoadParticles) {
            // FillPool adds particles only while the pool has room, so calling Load again does not
            // exceed its capacity.
            FillPool();
            if (!HasVertexArrays()) {
                BuildVertexArrays();
                if (!CreateDeviceBuffers(flags)) return 0;
            }
        }
    } else if (m_particleType == ModelParticleType) {
        if (flags & kLoadParticles) FillPool();
    }
    return 1;
}

int CEmitterCore::UnLoad(unsigned long flags) {
    // Dropping the texture data alone also clears the live particles and resets the time, but the
    // pool and the arrays are kept.
    if (flags & (kLoadParticles | kLoadTexture)) {
        ClearParticle();
        m_time = 0.0f;
        m_stop = false;
    }
    if (flags & kLoadParticles) m_pool->UnLoad();
    if (m_particleType == TextureParticleType && (flags & kLoadParticles)) {
        FreeVertexArrays();
        ReleaseDeviceBuffers();
    }
    return 1;
}

void CEmitterCore::SetParticleType(ParticleTypes type) {
    InitParticleType(type);
}

void CEmitterCore::InitParticleType(ParticleTypes type) {
    // The type is set first because the rebuild below picks its particles and resources by it.
    m_particleType = type;
    ClearParticle();
    m_time = 0.0f;
    m_stop = false;
    m_pool->UnLoad();
    InitializeParticlesBuffer(11);
}

// ---------------------------------------------------------------------------------------------------------
// Running

void CEmitterCore::ClearParticle() {
    for (CParticle* p : *m_live) m_pool->PushFreeParticle(p);
    m_live->clear();
    m_liveCount = 0;
}

void CEmitterCore::Clear() {
    ClearParticle();
    m_time = 0.0f;
    m_stop = false;
}

void CEmitterCore::Start(int clear) {
    m_time = 0.0f;
    m_stop = false;
    // The accumulator goes back to zero so that the first tick falls at the start of the next
    // emitting update, with nothing carried over from an earlier run.
    m_tickAccumulator = 0.0f;
    m_enabled = true;
    if (clear) ClearParticle();
}

void CEmitterCore::Stop(int clear) {
    m_stop = true;
    if (clear) ClearParticle();
}

void CEmitterCore::RunTicks(float dt) {
    // A rate of 0 ticks once when emission starts (the step is infinite); a negative rate is taken the same
    // way rather than stepping the accumulator away from zero for ever.
    const float step =
        m_ticksPerSecond > 0.0f ? 1.0f / m_ticksPerSecond : std::numeric_limits<float>::infinity();
    int ticks = 0;
    while (m_tickAccumulator < 0.0f) {
        // The age is negative for a tick that lies inside this frame. With 10 ticks per second and
        // dt 0.25, starting from zero, the accumulator runs -0.25, -0.15, -0.05 and the ages are
        // 0, -0.1 and -0.2. Adding dt gives 0.25, 0.15 and 0.05, the time each particle has lived
        // when the frame ends.
        TickEmitter(-m_tickAccumulator - dt);
        const float next = m_tickAccumulator + step;
        if (next == m_tickAccumulator || ++ticks >= kMaxTicksPerUpdate) {
            // The step is lost in the accumulator's precision or the rate outruns the clock: no end to reach.
            m_tickAccumulator = 0.0f;
            break;
        }
        m_tickAccumulator = next;
    }
}

long CEmitterCore::Update(float dt) {
    m_emitting = false;
    if (m_ownerEnabled && m_enabled && !m_stop) {
        const float S = m_emitStartTime, L = m_emitLiveTime, T = m_time;
        // The window runs from the start time for the length of the live time: with 2 and 3,
        // emission waits below 2, runs from 2 up to 5, then sets m_stop. A start time of 0 or less
        // opens it at once, and a live time of 0 or less never closes it.
        if (S > 0.0f && T < S) {
            // waiting for the window to open
        } else if (L <= 0.0f || T < S + L) {
            m_emitting = true;
        } else {
            m_stop = true;
        }
        m_tickAccumulator -= dt;
        if (m_emitting)
            RunTicks(dt);
        else
            m_tickAccumulator = 0.0f;
    } else {
        m_tickAccumulator = 0.0f;
    }

    // Set after the ticks on purpose: ReleaseParticle measures the owner's movement against the
    // anchor of the previous update, and moving this up would make that difference zero.
    m_anchor = GetOwnerPosition() + m_emitterPosition;
    // Shifted from the oldest slot down, so no value is overwritten before it is copied.
    // ReleaseParticle fills slot 0.
    m_motionHistory[3] = m_motionHistory[2];
    m_motionHistory[2] = m_motionHistory[1];
    m_motionHistory[1] = m_motionHistory[0];

    // Reset ahead of the early return, so an empty list reports no quads.
    m_quadCount = 0;
    if (m_live->empty()) return 0;

    // Quads go to the arrays in list order; a list longer than the arrays (never built that way) writes
    // the quads that fit.
    const int quadRoom = m_particleType == TextureParticleType && HasVertexArrays()
                             ? static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(m_pool->Count(), 0)),
                                                                 m_vertices.size() / 6))
                             : 0;
    ModifierCollection& modifiers = *m_modifiers;
    const int modifierCount = modifiers.Count();
    int quad = 0;
    std::vector<CParticle*>& live = *m_live;
    const size_t count = live.size();
    // An upper limit taken before it is known how many particles expire; m_quadCount later
    // receives the number really written.
    const int maxQuads = static_cast<int>(std::min(count, static_cast<size_t>(quadRoom)));
    const SQuadTarget target = maxQuads > 0 ? BeginQuads(maxQuads) : ArrayTarget();
    // With modifiers the particles go in batches: first the ones whose life ends leave, then each modifier
    // takes the whole batch with one call, then each particle moves and writes its quad. A particle's steps
    // keep their order, and no step reads another particle, so the results are those of one particle at a
    // time. Without modifiers a batch is one particle (one pass). A batch of eight keeps the particles
    // fetched ahead within what the core can have in flight; batches of 32 and 64 wait on memory when the
    // particles no longer fit the caches.
    constexpr size_t kBatch = 8;
    const size_t batchSize = modifierCount > 0 ? kBatch : 1;
    CParticle* batch[kBatch];
    size_t kept = 0;
    for (size_t i = 0; i < count;) {
        size_t n = 0;
        for (; i < count && n < batchSize; ++i) {
            CParticle* p = live[i];
            // The particles are separate objects: ask for the next ones while this one is worked on, whole,
            // as the batch's later steps read all of them.
            if (i + 4 < count) {
                const char* next = reinterpret_cast<const char*>(live[i + 4]);
                for (size_t b = 0; b < sizeof(CParticle); b += 64) __builtin_prefetch(next + b);
            }
            if (p->alive) {
                if (p->lifeTime <= p->age + dt) {
                    // The particle is marked dead before the listener hears of it, and goes to the
                    // pool only afterwards, so the listener still finds its last values.
                    p->alive = false;
                    if (m_listeners[1]) m_listeners[1]->OnParticle(p);
                    m_pool->PushFreeParticle(p);
                    --m_liveCount;
                    continue; // erased; the particles behind it keep their order
                }
                batch[n++] = p;
            }
            // Survivors are packed towards the front of the same vector. The write position never
            // passes the read position, so no unread entry is lost; the resize after the loop cuts
            // off the rest.
            live[kept++] = p;
        }
        for (int m = 0; m < modifierCount; ++m)
            if (CModifier* modifier = modifiers[m]) modifier->ProcessBatch(dt, batch, n);
        for (size_t k = 0; k < n; ++k) {
            CParticle* p = batch[k];
            // Alpha is applied after the modifiers and before the quad is written, so opacities
            // they set are scaled in the same frame.
            p->opacity *= m_alpha;
            p->opacityOverlay *= m_alpha;
            p->Update(dt, 0);
            if (quad < maxQuads) WriteQuad(target, *p, quad++);
        }
    }
    if (maxQuads > 0) EndQuads();
    live.resize(kept);
    m_quadCount = quad;
    return 0;
}

void CEmitterCore::TickEmitter(float age) {
    long long n = m_particlesPerTick.value;
    const long long variation = m_particlesPerTick.variation;
    // The offset runs from -variation to variation - 1: a value of 5 with variation 3 releases 2
    // to 7 particles. The sum is kept in long long so that doubling a large variation does not
    // overflow, and zero is excluded because it would be a division by zero.
    if (variation != 0) n += SparkworkRandom().Rand() % (2 * variation) - variation;
    for (long long i = 0; i < n; ++i) {
        CParticle* p = m_pool->PopFreeParticle();
        // An empty pool ends the tick early; the remaining particles are dropped, not postponed.
        if (!p) break;
        ReleaseParticle(p, age);
    }
}

void CEmitterCore::ReleaseParticle(CParticle* p, float age) {
    p->angle = GetOwnerAngleY() + RandomOffset(m_rotation.variation) + m_rotation.value;

    p->spin = m_rotationVector.value + RandomOffset(m_rotationVector.variation);
    // Half of the particles turn the other way when rotation is bilateral.
    if (m_rotationBilateral && SparkworkRandom().Rand() % 2 == 0) p->spin = -p->spin;

    const float rx = RandomOffset(m_scale.variation.x);
    // Equal variations share one random offset, so width and height change by the same amount: a
    // scale of 1 by 1 stays square. Different variations are drawn separately.
    const float rz = m_scale.variation.x == m_scale.variation.z ? rx : RandomOffset(m_scale.variation.z);
    p->scale = {m_scale.value.x + rx, 1.0f, m_scale.value.z + rz};
    p->releaseScale = p->scale;

    // The distance the emitter has moved since the last update, of which the particle inherits the
    // share m_inertiaShare.
    const kvrmath::Vec3<float> moved = (GetOwnerPosition() + m_emitterPosition) - m_anchor;
    const kvrmath::Vec3<float> m{m_inertiaShare * moved.x, m_inertiaShare * moved.y,
                                 m_inertiaShare * moved.z};
    m_motionHistory[0] = m;
    kvrmath::Vec3<float> velocity;
    // The newest non-zero movement is used, so an owner that stops still hands its last motion to
    // particles for up to three more updates that release some.
    for (const kvrmath::Vec3<float>& h : m_motionHistory) {
        if (!IsZero(h)) {
            velocity = h;
            break;
        }
    }
    // Speed is added to x and z only; the y part of the velocity comes from the inherited movement
    // alone.
    velocity.x += m_speed.value.x + RandomOffset(m_speed.variation.x);
    velocity.z += m_speed.value.z + RandomOffset(m_speed.variation.z);
    p->velocity = velocity;

    p->acceleration.x = m_impulse.value.x + RandomOffset(m_impulse.variation.x);
    p->acceleration.y = m_impulse.value.y + RandomOffset(m_impulse.variation.y);
    p->acceleration.z = m_impulse.value.z + RandomOffset(m_impulse.variation.z);

    p->resistanceCoefficient = m_resistance.value + RandomOffset(m_resistance.variation);

    p->opacity = (m_opacityNormal.value + RandomOffset(m_opacityNormal.variation)) * m_alpha;
    p->opacityOverlay = (m_opacityOverlay.value + RandomOffset(m_opacityOverlay.variation)) * m_alpha;

    p->color.red = m_maskColor.color.red + RandomOffset(m_maskColor.variation.red);
    p->color.green = m_maskColor.color.green + RandomOffset(m_maskColor.variation.green);
    p->color.blue = m_maskColor.color.blue + RandomOffset(m_maskColor.variation.blue);

    p->smoothing = m_smoothing;
    p->age = age;

    p->lifeTime = m_particleLiveTime.value + RandomOffset(m_particleLiveTime.variation);
    // A lifetime of 0 ends in the update that released the particle, since its age plus dt is
    // already above 0 there.
    if (p->lifeTime < 0.0f) p->lifeTime = 0.0f;

    p->alive = true;
    // Placement follows the velocity because a rectilinear line emitter replaces the x and z
    // velocity set above.
    NextParticleParameters(p);

    ++m_liveCount;
    m_live->push_back(p);
    // The listener is called last, when the particle is complete, counted and in the live list.
    if (m_listeners[0]) m_listeners[0]->OnParticle(p);
}

// ---------------------------------------------------------------------------------------------------------
// Placement

void CEmitterCore::NextParticleParameters(CParticle* p) {
    switch (m_emitterType) {
    case LineEmitterType:
        PlaceOnLine(p);
        break;
    case SplineEmitterType:
        PlaceOnSpline(p);
        break;
    default:
        PlaceBasic(p);
        break;
    }
}

void CEmitterCore::ApplyStartOffset(kvrmath::Vec3<float>& start) {
    if (IsZero(m_offsetStartPosition)) return;
    // The offset spreads the start in the horizontal plane; its y component is not applied.
    start.x += RandomOffset(m_offsetStartPosition.x);
    start.z += RandomOffset(m_offsetStartPosition.z);
}

void CEmitterCore::PlaceBasic(CParticle* p) {
    kvrmath::Vec3<float> start = m_emitterPosition;
    ApplyStartOffset(start);
    p->position = start;
}

void CEmitterCore::PlaceOnLine(CParticle* p) {
    // Picks a point along the line, measured from its middle; m_cos and m_sin turn that distance
    // into x and z.
    const float t = RandomInRange(-m_halfLength, m_halfLength);
    kvrmath::Vec3<float> start = GetOwnerPosition() + m_emitterPosition;
    start.x += t * m_cos;
    start.z += t * m_sin;
    ApplyStartOffset(start);
    p->position = start;
    if (m_rectilinear) {
        const float s = std::fabs(m_speed.value.Length());
        // This direction is perpendicular to the line: at angle 0 the line follows x and particles
        // leave along -z. The speed is the length of the base speed without its variation, and y
        // velocity is kept.
        p->velocity.x = s * m_sin;
        p->velocity.z = -s * m_cos;
        if (m_emitBothWays && SparkworkRandom().Rand() % 2 == 1) {
            p->velocity.x = -p->velocity.x;
            p->velocity.z = -p->velocity.z;
        }
    }
}

void CEmitterCore::PlaceOnSpline(CParticle* p) {
    const int n = static_cast<int>(m_splinePoints.size());
    // Without points there is nothing to choose from, and the remainder by n below would divide by
    // zero.
    if (n == 0) return;
    kvrmath::Vec3<float> start = GetOwnerPosition() + m_emitterPosition;
    ApplyStartOffset(start);
    const std::vector<kvrmath::Vec3<float>>& P = m_splinePoints;
    if (m_fromPoints) {
        const int i = SparkworkRandom().Rand() % n;
        // Only x and z of the chosen point are added here, whereas the segment branches below add
        // y as well.
        start.x += P[static_cast<size_t>(i)].x;
        start.z += P[static_cast<size_t>(i)].z;
        p->position = start;
        return;
    }
    kvrmath::Vec3<float> point;
    if (m_closedSpline) {
        // A closed spline has as many segments as points. With 4 points, indices 0 to 2 join
        // neighbours and index 3 is the closing segment between the first and last point.
        const int i = SparkworkRandom().Rand() % n;
        const float r = Rnd01();
        const kvrmath::Vec3<float>& a = i < n - 1 ? P[static_cast<size_t>(i)] : P[0];
        const kvrmath::Vec3<float>& b =
            i < n - 1 ? P[static_cast<size_t>(i + 1)] : P[static_cast<size_t>(n - 1)];
        point = a + (b - a) * r;
    } else {
        const int m = n - 1;
        // An open spline has one segment fewer than points, so 4 points give indices 0 to 2. A
        // single point has none and must skip the remainder by zero.
        const int i = m == 0 ? 0 : SparkworkRandom().Rand() % m;
        const float r = Rnd01();
        if (n == 1) {
            point = P[0];
        } else {
            const kvrmath::Vec3<float>& a = P[static_cast<size_t>(i)];
            const kvrmath::Vec3<float>& b = P[static_cast<size_t>(i + 1)];
            point = a + (b - a) * r;
        }
    }
    p->position = start + point;
}

// ---------------------------------------------------------------------------------------------------------
// Quads

void CEmitterCore::setNewPos(CParticle* p, int& index) {
    if (!p || index < 0 || index >= m_pool->Count()) return;
    // Quad 2 covers vertices 12 to 17 and so needs 18 in the array. The caller's index advances
    // only when a quad is written.
    if (static_cast<size_t>(index) * 6 + 6 > m_vertices.size()) return;
    WriteQuad(ArrayTarget(), *p, index);
    ++index;
}

void CEmitterCore::WriteQuad(const SQuadTarget& target, const CParticle& p, int index) {
    // Half sizes in world units: a texture 64 wide with scale.x 0.5 gives 16 to each side.
    const float hw = static_cast<float>(m_textureWidth / 2) * p.scale.x;
    const float hh = static_cast<float>(m_textureHeight / 2) * p.scale.z;
    kvrmath::Vec3<float> U, V;
    if (m_speedDirection) {
        U = p.direction;
        U.Normalize();
        // V is U turned a quarter circle in the xz plane. U carries the height and V the width; at
        // angle 0, corner 0 lies at x plus half height and z plus half width.
        V = {-U.z, 0.0f, U.x};
    } else {
        const float c = std::cos(p.angle), s = std::sin(p.angle);
        U = {c, 0.0f, s};
        V = {-s, 0.0f, c};
    }
    const size_t base = static_cast<size_t>(index) * 6;
    SParticleVertex* v = target.vertices + base;
    for (int k = 0; k < 6; ++k) {
        const float A = kCornerA[k] * hw;
        const float B = kCornerB[k] * hh;
        v[k].x = p.position.x + A * V.x + B * U.x;
        v[k].y = p.position.y + A * V.y + B * U.y;
        v[k].z = p.position.z + A * V.z + B * U.z;
    }
    // Packs alpha, red, green and blue from the top byte down: bytes 80, FF, 00 and 00 make
    // 0x80FF0000. The overlay colour is white and varies in alpha alone.
    const uint32_t normal = ChannelByte(p.opacity) << 24 | ChannelByte(p.color.red) << 16 |
                            ChannelByte(p.color.green) << 8 | ChannelByte(p.color.blue);
    const uint32_t overlay = ChannelByte(p.opacityOverlay) << 24 | 0x00FFFFFFu;
    uint32_t* n = target.normal + base;
    uint32_t* o = target.overlay + base;
    for (int k = 0; k < 6; ++k) {
        n[k] = normal;
        o[k] = overlay;
    }
}

bool CEmitterCore::NeedOpacityNormalToRender() const {
    // The scan stops at the first visible particle, so it runs to the end only when the pass can
    // be skipped.
    for (const CParticle* p : *m_live)
        if (p->opacity > 0.01f) return true;
    return false;
}

bool CEmitterCore::NeedOpacityOverlayToRender() const {
    for (const CParticle* p : *m_live)
        if (p->opacityOverlay > 0.01f) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Copies, counts, positions

CEmitterCore* CEmitterCore::Clone() {
    auto* target = new CEmitterCore(GetGameCore(), m_pool->Count(), m_emitterType);
    CloneInto(target);
    return target;
}

void CEmitterCore::CloneInto(CEmitterCore* t) {
    if (!t) return;
    t->m_halfLength = (2.0f * m_halfLength) * 0.5f;
    t->Angle(Angle());
    t->m_rectilinear = m_rectilinear;
    t->m_emitBothWays = m_emitBothWays;
    t->m_splineFileName = m_splineFileName;
    t->m_splineName = m_splineName;
    t->m_fromPoints = m_fromPoints;
    t->m_closedSpline = m_closedSpline;
    // The point source is shared by pointer; the clone does not become its owner.
    t->m_pointSource = m_pointSource;
    // Comes last because it ends by building the target, which for a spline already reads the
    // names and the source copied above.
    CloneBaseSettings(t);
}

void CEmitterCore::CloneBaseSettings(CEmitterCore* t) {
    if (!t) return;
    t->m_stop = m_stop;
    t->m_name = m_name + L"_Cloned";
    t->m_author = m_author;
    t->m_description = m_description;
    t->m_emitterPosition = m_emitterPosition;
    t->m_anchor = m_anchor;
    t->m_inertiaShare = m_inertiaShare;
    t->m_emitterType = m_emitterType;
    t->m_particleType = m_particleType;
    t->m_enabled = m_enabled;
    t->m_particleLiveTime = m_particleLiveTime;
    t->m_offsetStartPosition = m_offsetStartPosition;
    t->m_emitStartTime = m_emitStartTime;
    t->m_emitLiveTime = m_emitLiveTime;
    t->m_time = m_time;
    t->m_speedDirection = m_speedDirection;
    t->m_opacityNormal = m_opacityNormal;
    t->m_opacityOverlay = m_opacityOverlay;
    t->m_maskColor = m_maskColor;
    t->m_smoothing = m_smoothing;
    t->m_impulse = m_impulse;
    t->m_speed = m_speed;
    t->m_resistance = m_resistance;
    t->m_rotation = m_rotation;
    t->m_rotationVector = m_rotationVector;
    t->m_rotationBilateral = m_rotationBilateral;
    t->m_scale = m_scale;
    t->m_fileName = m_fileName;
    t->m_modelName = m_modelName;
    t->m_effectFolder = m_effectFolder;
    t->m_particlesPerTick = m_particlesPerTick;
    t->m_ticksPerSecond = m_ticksPerSecond;
    t->SetGameCore(GetGameCore());
    t->m_textureWidth = m_textureWidth; // the same texture reloads with the same size
    t->m_textureHeight = m_textureHeight;
    t->m_liveCount = 0;
    t->m_tickAccumulator = 0.0f;
    // Modifiers are cloned one by one so that the two emitters do not share them. The listeners
    // are not copied.
    for (int i = 0; i < m_modifiers->Count(); ++i)
        if (CModifier* m = (*m_modifiers)[i]) t->m_modifiers->Add(m->Clone());
    // The build needs the copied types, names and sizes. It also resets time and stop state, so
    // the clone starts from time 0 and not stopped.
    t->InitializeParticlesBuffer(11);
}

int CEmitterCore::GetCalculateMaxCountParticles() {
    const float perTick =
        static_cast<float>(static_cast<long long>(m_particlesPerTick.value) + m_particlesPerTick.variation);
    // Particles per tick, times ticks per second, times the longest life, plus two: (5 + 1) * 10 *
    // (2 + 0.5) is 150, giving 152.
    const float count =
        perTick * m_ticksPerSecond * (m_particleLiveTime.value + m_particleLiveTime.variation);
    // NaN and products beyond int would not convert; counts past the largest pool are not built anyway.
    if (std::isnan(count)) return 2;
    // The result stays above the limit, so SetNewParticlesCount still logs that fewer were made.
    if (count >= static_cast<float>(kMaxParticlesCount)) return kMaxParticlesCount + 2;
    if (count <= -1.0e9f) return -1000000000 + 2;
    return static_cast<int>(count) + 2;
}

void CEmitterCore::ReCalculateNewCountParticles() {
    SetNewParticlesCount(GetCalculateMaxCountParticles());
}

void CEmitterCore::SetNewParticlesCount(int count) {
    if (count > kMaxParticlesCount) {
        KVR_LOG_WARNING(L"BasicEmitter->SetNewParticlesCount(), Emitter %s: %d particles asked, %d made",
                        m_name.c_str(), count, kMaxParticlesCount);
        count = kMaxParticlesCount;
    }
    // Live particles go back before the pool is resized, so that m_live holds none it may discard.
    // The rebuild then matches the arrays and buffers to the new capacity.
    ClearParticle();
    m_pool->ResizeCollection(count);
    InitializeParticlesBuffer(11);
}

float CEmitterCore::GetMaxLifeParticle() {
    return m_particleLiveTime.value + m_particleLiveTime.variation;
}

int CEmitterCore::ParticlesCount() const {
    return m_pool->Count();
}

// Shifts live particles by d; their quads follow at the next Update, which rewrites the vertices.
void CEmitterCore::AddPosition3DParticle(const kvrmath::Vec3<float>& d) {
    for (CParticle* p : *m_live)
        if (p->alive) p->position += d;
}

void CEmitterCore::AddPositionX3DParticle(const float& d) {
    for (CParticle* p : *m_live)
        if (p->alive) p->position.x += d;
}

void CEmitterCore::AddPositionY3DParticle(const float& d) {
    for (CParticle* p : *m_live)
        if (p->alive) p->position.y += d;
}

void CEmitterCore::AddPositionZ3DParticle(const float& d) {
    for (CParticle* p : *m_live)
        if (p->alive) p->position.z += d;
}

} // namespace Sparkwork
