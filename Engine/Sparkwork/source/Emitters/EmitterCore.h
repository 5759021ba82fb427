#pragma once
// The simulation of an emitter of any shape (basic, line, spline): its settings and their reading, the
// emission window and tick timing, the release of particles with their random start values, the update
// (die test, modifiers, opacity times alpha, motion step, quad write) and the CPU-side vertex arrays in the
// layout the vertex buffers take (stream 0: x y z u v; stream 1 and the overlay stream: A-R-G-B colours).
//
// The engine-facing emitter classes derive from this one and add the device side through the hooks:
// the owner position and angle, model particles, texture/model loading and device buffers.
#include <cstdint>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Sparkwork.h"
#include "Sparkwork/source/Types.h"
#include "Sparkwork/source/VariableColor.h"
#include "Sparkwork/source/VariableFloat.h"
#include "Sparkwork/source/VariableFloat3.h"
#include "Sparkwork/source/VariableInt.h"

namespace kvrgame {
class CCamera;
class CGameCore;
} // namespace kvrgame

namespace Sparkwork {

class CParticle;
class CParticleListener;
class CSplinePointSource;
class ModifierCollection;
class ParticleCollection;

// Bit of the load flags for the particles, the pool and the vertex buffers; bit for the texture data.
constexpr unsigned long kLoadParticles = 1;
constexpr unsigned long kLoadTexture = 2;
// Pools larger than this are not built from effect files or computed counts (the memory stays bounded).
constexpr int kMaxParticlesCount = 100000;
// All emitters of one effect together (an effect file of many large emitters stays bounded too).
constexpr int kMaxEffectParticles = 250000;

// One vertex of stream 0: 20 bytes.
struct SParticleVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SParticleVertex) == 20, "stream 0 vertex is 20 bytes");

// Bytes that one quad write stores per particle and update: six positions and two sets of six colours
// (the texture coordinates are written once, when the arrays are built).
constexpr int kQuadBytesWritten = 6 * 3 * 4 + 6 * 4 * 2;

class SPARKWORK_API CEmitterCore {
public:
    CEmitterCore(kvrgame::CGameCore* core, int count, EmitterTypes type = BasicEmitterType);
    virtual ~CEmitterCore();
    CEmitterCore(const CEmitterCore&) = delete;
    CEmitterCore& operator=(const CEmitterCore&) = delete;

    // ---- reading and building
    // Reads the Emitter element's settings, then builds the particles (InitializeParticlesBuffer).
    virtual int LoadContent(TiXmlElement* emitter, unsigned long flags);
    // Rebuilds the particles, the vertex arrays and (through the hooks) the drawing resources; 0 on failure.
    virtual int InitializeParticlesBuffer(unsigned long flags);
    // Recreates by flag what UnLoad freed; 0 only when device buffers cannot be made.
    virtual int Load(unsigned long flags);
    // Drops live particles and frees by flag; 1.
    virtual int UnLoad(unsigned long flags);

    // ---- running
    // One frame: emission, ageing, modifiers, motion and quad filling. Returns 0.
    virtual long Update(float dt);
    virtual void Stop(int clear);
    virtual void Start(int clear);
    void ClearParticle();
    void Clear();

    // ---- copies and counts
    virtual CEmitterCore* Clone();
    // Shape settings first (line, spline), then the basic settings, modifiers and a fresh build.
    void CloneInto(CEmitterCore* target);
    virtual void CloneBaseSettings(CEmitterCore* target);
    virtual int GetCalculateMaxCountParticles();
    virtual void ReCalculateNewCountParticles();
    virtual void SetNewParticlesCount(int count);
    virtual float GetMaxLifeParticle();
    int ParticlesCount() const;

    virtual void AddPosition3DParticle(const kvrmath::Vec3<float>& d);
    virtual void AddPositionX3DParticle(const float& d);
    virtual void AddPositionY3DParticle(const float& d);
    virtual void AddPositionZ3DParticle(const float& d);

    void SetParticleType(ParticleTypes type);
    void SetIsWorkEnd(bool stop) { m_stop = stop; }
    bool GetIsWorkEnd() const { return m_stop; }
    // The emitter's one game-core pointer (the engine object's, for the engine emitters).
    void SetGameCore(kvrgame::CGameCore* core) { CoreRef() = core; }
    // Kept for the drawing side; the simulation does not read it.
    virtual void SetCamera(kvrgame::CCamera* camera) { m_camera = camera; }
    kvrgame::CCamera* GetCamera() const { return m_camera; }
    kvrgame::CGameCore* GetGameCore() const { return const_cast<CEmitterCore*>(this)->CoreRef(); }

    // ---- what the owner writes before every update
    void SetOwnerEnabled(bool enabled) { m_ownerEnabled = enabled; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    void SetTime(float time) { m_time = time; }
    float GetTime() const { return m_time; }
    // The emitter's own position and angle about y (the engine object's); kept by the owner.
    virtual void SetOwnerPosition(const kvrmath::Vec3<float>& p) { m_ownerPosition = p; }
    void SetOwnerAngleY(float a) { m_ownerAngleY = a; }

    // ---- settings
    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    const std::wstring& GetAuthor() const { return m_author; }
    const std::wstring& GetDescription() const { return m_description; }
    const std::wstring& GetFileName() const { return m_fileName; }
    const std::wstring& GetModelName() const { return m_modelName; }
    const std::wstring& GetEffectFolder() const { return m_effectFolder; }
    void SetEffectFolder(const std::wstring& folder) { m_effectFolder = folder; }
    EmitterTypes GetEmitterType() const { return m_emitterType; }
    ParticleTypes GetParticleType() const { return m_particleType; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEmitting() const { return m_emitting; }
    float GetTickAccumulator() const { return m_tickAccumulator; }

    CVariableFloat m_particleLiveTime{3.0f, 0.0f};
    kvrmath::Vec3<float> m_offsetStartPosition;
    bool m_speedDirection = false;
    CVariableFloat m_opacityNormal{1.0f, 0.0f};
    CVariableFloat m_opacityOverlay{0.0f, 0.0f};
    bool m_smoothing = true;
    CVariableColor m_maskColor;
    CVariableFloat3 m_impulse;
    CVariableFloat3 m_speed{{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 100.0f}};
    CVariableFloat m_resistance;
    CVariableFloat m_rotation;
    CVariableFloat m_rotationVector;
    bool m_rotationBilateral = false;
    CVariableFloat3 m_scale{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    CVariableInt m_particlesPerTick{1, 0};
    float m_ticksPerSecond = 20.0f;
    float m_emitStartTime = 0.0f;
    float m_emitLiveTime = 0.0f;
    kvrmath::Vec3<float> m_emitterPosition;
    float m_inertiaShare = 0.0f;

    // ---- line shape
    float Length() const { return m_halfLength * 2.0f; }
    void Length(float v) { m_halfLength = v * 0.5f; }
    float Angle() const;
    void Angle(float a);
    bool m_rectilinear = false;
    bool m_emitBothWays = false;

    // ---- spline shape
    std::wstring m_splineFileName;
    std::wstring m_splineName;
    bool m_fromPoints = true;
    bool m_closedSpline = false;
    const std::vector<kvrmath::Vec3<float>>& SplinePoints() const { return m_splinePoints; }
    // A source of this emitter's own; null uses the library's default source.
    void SetSplinePointSource(CSplinePointSource* source) { m_pointSource = source; }

    // ---- particles and arrays
    ModifierCollection& Modifiers() { return *m_modifiers; }
    ParticleCollection& Pool() { return *m_pool; }
    const std::vector<CParticle*>& LiveParticles() const { return *m_live; }
    int LiveCount() const { return m_liveCount; }
    const kvrmath::Vec3<float>& GetAnchor() const { return m_anchor; }

    // The texture size that sizes the quads (the loaded texture's; set by the drawing side).
    void SetTextureSize(int width, int height) {
        m_textureWidth = width;
        m_textureHeight = height;
    }
    int GetTextureWidth() const { return m_textureWidth; }
    int GetTextureHeight() const { return m_textureHeight; }
    bool HasVertexArrays() const { return !m_vertices.empty(); }
    const std::vector<SParticleVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& NormalColors() const { return m_normalColors; }
    const std::vector<uint32_t>& OverlayColors() const { return m_overlayColors; }
    // Quads filled by the last update (live particles that survived it, in list order).
    int QuadCount() const { return m_quadCount; }

    // Observers of released and dying particles; the emitter owns them.
    void SetReleaseListener(CParticleListener* listener);
    void SetDieListener(CParticleListener* listener);

    // A colour channel as the vertex colour byte: 255 from 1 up, 0 from 0 down (and for NaN).
    static uint32_t ChannelByte(float c) {
        if (c >= 1.0f) return 255u;
        if (!(c > 0.0f)) return 0u; // also NaN
        return static_cast<uint32_t>(c * 255.0f + 0.5f);
    }

protected:
    virtual void NextParticleParameters(CParticle* p);
    virtual void ReleaseParticle(CParticle* p, float age);
    virtual void TickEmitter(float age);
    void InitParticleType(ParticleTypes type);
    bool NeedOpacityNormalToRender() const;
    bool NeedOpacityOverlayToRender() const;
    // The particle's quad at that place of the arrays (and the index moved on); nothing outside them.
    void setNewPos(CParticle* p, int& index);

    // Where an update writes its quads: positions (the texture coordinates are left as they are), normal
    // and overlay colours, each laid out as the arrays are.
    struct SQuadTarget {
        SParticleVertex* vertices;
        uint32_t* normal;
        uint32_t* overlay;
    };
    // The particle's quad at a place the target holds.
    void WriteQuad(const SQuadTarget& target, const CParticle& p, int index);
    SQuadTarget ArrayTarget() { return {m_vertices.data(), m_normalColors.data(), m_overlayColors.data()}; }

    // ---- hooks for the drawing side
    // Where the game-core pointer is kept.
    virtual kvrgame::CGameCore*& CoreRef() { return m_core; }
    virtual kvrmath::Vec3<float> GetOwnerPosition() const { return m_ownerPosition; }
    virtual float GetOwnerAngleY() const { return m_ownerAngleY; }
    // A new particle of the emitter's particle type for the pool; null when there is none to make
    // (model particles need the engine's model object and come from the drawing side).
    virtual CParticle* CreateParticle();
    // Loads the texture or the model; 0 on failure (fails a texture emitter, not a model emitter).
    virtual int LoadDrawResources(unsigned long /*flags*/) { return 1; }
    // Creates the device buffers for freshly built vertex arrays; 0 on failure.
    virtual int CreateDeviceBuffers(unsigned long /*flags*/) { return 1; }
    virtual void ReleaseDeviceBuffers() {}
    // Where an update writes up to `quads` quads (the arrays by default), and the end of its writes.
    virtual SQuadTarget BeginQuads(int /*quads*/) { return ArrayTarget(); }
    virtual void EndQuads() {}

    void ReadSettings(TiXmlElement* emitter);
    void FillPool();
    void BuildVertexArrays();
    void FreeVertexArrays();
    bool ReadSplinePoints();
    void PlaceBasic(CParticle* p);
    void PlaceOnLine(CParticle* p);
    void PlaceOnSpline(CParticle* p);
    void ApplyStartOffset(kvrmath::Vec3<float>& start);
    void RunTicks(float dt);

    kvrgame::CCamera* m_camera = nullptr;
    bool m_stop = false;
    float m_alpha = 1.0f;
    std::wstring m_name, m_author, m_description;
    ParticleTypes m_particleType = ModelParticleType;
    EmitterTypes m_emitterType;
    bool m_enabled = true;
    bool m_ownerEnabled = false;
    int m_liveCount = 0;
    kvrmath::Vec3<float> m_motionHistory[4];
    std::wstring m_fileName, m_modelName, m_effectFolder;
    float m_time = 0.0f;
    bool m_emitting = true;
    float m_tickAccumulator = 0.0f;
    ParticleCollection* m_pool;
    std::vector<CParticle*>* m_live;
    ModifierCollection* m_modifiers;
    CParticleListener* m_listeners[4] = {nullptr, nullptr, nullptr, nullptr};
    kvrmath::Vec3<float> m_anchor;
    kvrmath::Vec3<float> m_ownerPosition;
    float m_ownerAngleY = 0.0f;

    float m_halfLength = 100.0f;
    float m_cos = 1.0f, m_sin = 0.0f;
    std::vector<kvrmath::Vec3<float>> m_splinePoints;
    CSplinePointSource* m_pointSource = nullptr;

    int m_textureWidth = 0, m_textureHeight = 0;
    std::vector<SParticleVertex> m_vertices;
    std::vector<uint32_t> m_normalColors;
    std::vector<uint32_t> m_overlayColors;
    int m_quadCount = 0;

private:
    kvrgame::CGameCore* m_core; // through CoreRef only
};

} // namespace Sparkwork
