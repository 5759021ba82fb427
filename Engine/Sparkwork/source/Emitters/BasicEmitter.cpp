/*
 * Gives the particle simulation its drawing side: it loads a shared model, or a texture with its
 * declaration and render settings, keeps three vertex buffers and draws the live particles.
 * CEmitterCore drives it through virtual calls, LoadDrawResources and CreateDeviceBuffers while
 * building, then BeginQuads and EndQuads around the quads of an update. BeginQuads leaves its
 * locked pointers in m_locked for EndQuads to unlock. Render draws what the last Update wrote, so
 * Update has to come first. Position and alpha exist in both base classes and are set together
 * here.
 */
#include "Sparkwork/source/Emitters/BasicEmitter.h"

#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/ParticleModel.h"
#include "Sparkwork/source/ParticleTexture.h"

namespace Sparkwork {

namespace {

// Buffer layouts: stream 0 position and one texture coordinate set, streams of one diffuse colour.
constexpr unsigned kStride[3] = {sizeof(SParticleVertex), 4, 4};
constexpr unsigned kFormat[3] = {kvrcore::FVF_XYZ | kvrcore::FVF_TEX1, kvrcore::FVF_DIFFUSE,
                                 kvrcore::FVF_DIFFUSE};

void LogError(const wchar_t* text, int line) {
    kvrcore::InitError(L"%s", text);
    kvrcore::ErrorAddFileAndLine(__FILE__, line);
    kvrcore::AddDebugError();
}

} // namespace

CBasicEmitter::CBasicEmitter(kvrgame::CGameCore* core, int count)
    : CBasicEmitter(core, count, BasicEmitterType) {}

// The core pointer goes to the geometry object and CEmitterCore gets null, because CoreRef() in
// this class hands out the engine object's pointer.
CBasicEmitter::CBasicEmitter(kvrgame::CGameCore* core, int count, EmitterTypes type)
    : kvrgame::CBaseGeometryObject(core, 0), CEmitterCore(nullptr, count, type) {
    kvrgame::CBaseGeometryObject::SetScale({1.0f, 1.0f, 1.0f});
    kvrgame::CBaseGeometryObject::SetPosition3D({0.0f, 0.0f, 0.0f});
    SetAngleAxisX(0.0f);
    SetAngleAxisY(0.0f);
    SetAngleAxisZ(0.0f);
}

CBasicEmitter::~CBasicEmitter() {
    // The pool's model particles point at the model; they are deleted with the pool and never touch it.
    delete m_model;
    m_model = nullptr;
    ReleaseDeviceBuffers();
    m_texture.Release(1);
}

kvrcore::CRenderSystem* CBasicEmitter::GetRenderSystem() const {
    kvrgame::CGameCore* core = CEmitterCore::GetGameCore();
    return core ? core->GetRender() : nullptr;
}

// GetAlpha returns the emitter core's value, which scales particle opacity; the engine object
// receives the same number so that the two bases agree.
void CBasicEmitter::SetAlpha(float alpha) {
    CEmitterCore::SetAlpha(alpha);
    kvrgame::CBaseObject::SetAlpha(alpha);
}

void CBasicEmitter::SetOwnerPosition(const kvrmath::Vec3<float>& p) {
    CEmitterCore::SetOwnerPosition(p);
    kvrgame::CBaseGeometryObject::SetPosition3D(p);
}

kvrmath::Vec3<float> CBasicEmitter::GetOwnerPosition() const {
    return kvrgame::CBaseGeometryObject::m_position;
}

float CBasicEmitter::GetOwnerAngleY() const {
    return const_cast<CBasicEmitter*>(this)->GetAngleAxisY();
}

// ---------------------------------------------------------------------------------------------------------
// Building

CParticle* CBasicEmitter::CreateParticle() {
    // A model particle is built with the current m_model pointer, so the model has to be loaded
    // before the pool is filled.
    if (m_particleType == ModelParticleType) return new CParticleModel(m_model);
    return CEmitterCore::CreateParticle();
}

int CBasicEmitter::LoadModel(const wchar_t* file, const wchar_t* model, unsigned long flags) {
    if (!m_model) m_model = new kvrgame::CStaticObject3D(CEmitterCore::GetGameCore());
    if (m_model->LoadModel(file, model, flags, 0) == 0) {
        kvrcore::InitError(L"BasicEmitter->LoadModel(), Error loading File: %s, Model: %s", file ? file : L"",
                           model ? model : L"");
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
        delete m_model;
        m_model = nullptr;
        return 0;
    }
    return 1;
}

int CBasicEmitter::LoadDrawResources(unsigned long flags) {
    if (m_particleType == ModelParticleType) {
        delete m_model;
        m_model = new kvrgame::CStaticObject3D(CEmitterCore::GetGameCore());
        if (!LoadModel(m_fileName.c_str(), m_modelName.c_str(), flags)) {
            kvrcore::InitError(
                L"BasicEmitter->InitializeParticlesBuffer(), Error loading file: %s, Model: %s",
                m_fileName.c_str(), m_modelName.c_str());
            kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrcore::AddDebugError();
        }
        // A failed load still returns 1: m_model is then null, and the particles are built and
        // simulated without it.
        return 1;
    }
    if (m_particleType != TextureParticleType) return 1;

    kvrcore::CRenderSystem* render = GetRenderSystem();
    if (!render || render->LoadTexture(m_fileName.c_str(), m_texture, true, false) < 0) {
        LogError(L"No find texture for PointsSystem", __LINE__);
        return 0;
    }
    // WriteQuad derives the half width and half height of a quad from this size, so it has to be
    // known before particles are updated.
    SetTextureSize(m_texture.GetWidth(), m_texture.GetHeight());
    m_declaration = render->GetDeclarationID(L"XYZTex1_Diffuse");
    if (m_declaration == -1) {
        LogError(L"No find declaration XYZDiffuseTex1", __LINE__);
        return 0;
    }
    m_normalSeting = render->GetRenderSetingID(L"MT_PARTICLE");
    if (m_normalSeting == -1) {
        LogError(L"No find render seting MT_PARTICLE", __LINE__);
        return 0;
    }
    m_overlaySeting = render->GetRenderSetingID(L"MT_PARTICLE_OVERLAY");
    if (m_overlaySeting == -1) {
        LogError(L"No find render seting MT_PARTICLE_OVERLAY", __LINE__);
        return 0;
    }
    return 1;
}

int CBasicEmitter::LockVertexBuffer(int i, unsigned bytes, void** data) {
    return m_buffers[i].Lock(0, bytes, data, 0);
}

int CBasicEmitter::UnlockVertexBuffer(int i) {
    return m_buffers[i].Unlock(0);
}

int CBasicEmitter::CreateDeviceBuffers(unsigned long /*flags*/) {
    kvrcore::CRenderSystem* render = GetRenderSystem();
    // The arrays hold six vertices per pool particle and must be built before this runs: a pool of
    // 100 gives 600 vertices, 2400 bytes in each colour buffer.
    const unsigned vertices = static_cast<unsigned>(Vertices().size());
    for (int i = 0; i < 3; ++i) {
        if (!render || render->CreateVertexBuffer(vertices * kStride[i], kStride[i], 0, kFormat[i],
                                                  kvrcore::POOL_MANAGED, m_buffers[i]) < 0) {
            // "С" is the Cyrillic capital Es, as the message has always been written.
            LogError(L"\u0421reate vertex buffer for particle.", __LINE__);
            ReleaseDeviceBuffers(); // nothing half made: a later Load builds all three again
            return 0;
        }
    }
    // A buffer that cannot be locked keeps no texture coordinates or colours: the build fails, rather than
    // drawing from an unwritten buffer.
    bool written = true;
    const void* source[3] = {Vertices().data(), NormalColors().data(), OverlayColors().data()};
    for (int i = 0; i < 3; ++i) {
        const unsigned bytes = vertices * kStride[i];
        void* data = nullptr;
        if (LockVertexBuffer(i, bytes, &data) < 0 || !data) {
            LogError(L"Lock vertex buffer particle.", __LINE__);
            written = false;
            // The loop goes on so that the remaining buffers are tried and their failures logged
            // too.
            continue;
        }
        // This copy is what puts the texture coordinates into buffer 0; WriteQuad later rewrites
        // only x, y and z.
        std::memcpy(data, source[i], bytes);
        if (UnlockVertexBuffer(i) < 0) LogError(L"Unlock vertex buffer particle.", __LINE__);
    }
    if (!written) ReleaseDeviceBuffers();
    return written ? 1 : 0;
}

void CBasicEmitter::ReleaseDeviceBuffers() {
    for (int i = 0; i < 3; ++i) {
        m_buffers[i].Release(0);
        m_locked[i] = nullptr;
    }
}

int CBasicEmitter::Load(unsigned long flags) {
    if (m_particleType == TextureParticleType && (flags & kLoadTexture)) m_texture.Load();
    if (!CEmitterCore::Load(flags)) return 0;
    // CEmitterCore::Load creates the buffers only when it also builds the arrays. Arrays left
    // without buffers by a failed creation are caught here and get another try on a later Load.
    if (m_particleType == TextureParticleType && (flags & kLoadParticles) && HasVertexArrays() &&
        !m_buffers[0].IsCreated() && !CreateDeviceBuffers(flags))
        return 0;
    if (m_particleType == ModelParticleType && m_model) m_model->Load(flags);
    return 1;
}

int CBasicEmitter::UnLoad(unsigned long flags) {
    // Goes first, so that live particles are back in the pool before the texture or model data is
    // dropped.
    CEmitterCore::UnLoad(flags);
    if (m_particleType == TextureParticleType && (flags & kLoadTexture)) m_texture.UnLoad();
    if (m_particleType == ModelParticleType && m_model) m_model->UnLoad(flags);
    return 1;
}

CBasicEmitter* CBasicEmitter::Clone() {
    auto* target = new CBasicEmitter(CEmitterCore::GetGameCore(), ParticlesCount());
    // CloneInto ends by building the target, which gives the clone its own pool and vertex
    // buffers.
    CloneInto(target);
    return target;
}

// ---------------------------------------------------------------------------------------------------------
// Running and drawing

long CBasicEmitter::Update(float dt, kvrgame::CMouseCursor* /*cursor*/) {
    return Update(dt);
}

long CBasicEmitter::Update(float dt) {
    CEmitterCore::Update(dt);
    return 0;
}

CEmitterCore::SQuadTarget CBasicEmitter::BeginQuads(int quads) {
    // Starts from the arrays and swaps in each buffer that locks, so each stream has somewhere to
    // be written even when a lock fails.
    SQuadTarget target = ArrayTarget();
    if (m_particleType != TextureParticleType) return target;
    // Only the part in use is locked: 10 quads need 60 vertices, 240 bytes in each colour buffer.
    const unsigned vertices = static_cast<unsigned>(quads) * 6;
    for (int i = 0; i < 3; ++i)
        if (LockVertexBuffer(i, vertices * kStride[i], &m_locked[i]) < 0) m_locked[i] = nullptr;
    if (m_locked[0]) target.vertices = static_cast<SParticleVertex*>(m_locked[0]);
    if (m_locked[1]) target.normal = static_cast<uint32_t*>(m_locked[1]);
    if (m_locked[2]) target.overlay = static_cast<uint32_t*>(m_locked[2]);
    return target;
}

void CBasicEmitter::EndQuads() {
    for (int i = 0; i < 3; ++i) {
        // Null marks a buffer that BeginQuads did not lock, so there is nothing to unlock.
        if (!m_locked[i]) continue;
        UnlockVertexBuffer(i);
        m_locked[i] = nullptr;
    }
}

long CBasicEmitter::Render() {
    if (m_particleType == ModelParticleType) {
        for (CParticle* p : LiveParticles())
            if (p->alive) p->Render();
        return 0;
    }
    if (m_particleType != TextureParticleType) return 0;
    // A pass is skipped when no live particle has more than 0.01 of its opacity; with both
    // skipped, no render state is touched.
    const bool normal = NeedOpacityNormalToRender();
    const bool overlay = NeedOpacityOverlayToRender();
    if (!normal && !overlay) return 0;
    kvrcore::CRenderSystem* render = GetRenderSystem();
    if (!render) return 0;
    // Two triangles per particle, as WriteQuad lays down six vertices: 10 live particles draw 20
    // triangles.
    const unsigned primitives = 2u * static_cast<unsigned>(LiveCount());
    render->BindDeclaration(m_declaration);
    render->BindRenderSeting(m_normalSeting, 1, 0);
    render->SetVertexBuffer(0, m_buffers[0], 0);
    render->SetVertexBuffer(1, m_buffers[1], 0);
    render->SetRenderState(kvrcore::RS_SPECULARENABLE, 0);
    render->BindTexture(0, m_texture);
    if (normal && render->DrawPrimitive(kvrcore::PT_TRIANGLELIST, 0, primitives) < 0)
        LogError(L"Render particle error...", __LINE__);
    if (overlay) {
        render->BindDeclaration(m_declaration);
        render->BindRenderSeting(m_overlaySeting, 1, 0);
        // Stream 1 alone is replaced for the second pass; the positions and texture coordinates
        // set on stream 0 serve both.
        render->SetVertexBuffer(1, m_buffers[2], 0);
        if (render->DrawPrimitive(kvrcore::PT_TRIANGLELIST, 0, primitives) < 0)
            LogError(L"Render particle error...", __LINE__);
    }
    return 0;
}

} // namespace Sparkwork
