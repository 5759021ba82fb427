#pragma once
// The engine's own particle system: emitters (described in "Emiters.xml", placed by emitter records or by a
// PARTICLE object's properties) that emit textured, camera-facing quads in the scene's x/z plane.
// Emitter states: 1 on, 0 off (no new particles; live ones run out), 3 remove (v 0: at once with its
// particles; v nonzero: stops emitting and goes once its particles have died). A new emitter is on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/BaseParamInitEmiter.h"
#include "KVRGame/ParticleEmiterStateManager.h"

namespace kvrgame {

class CParticleSystem : public CBaseGeometryObject {
public:
    struct SParticle {
        Vec3f Pos;
        Vec3f Vel;
        float Age = 0, Life = 1;
        float Angle = 0;
    };

    explicit CParticleSystem(CGameCore* core, int reserved = 0);
    ~CParticleSystem() override;

    // Particle capacity of the whole system; 0: grows on demand up to the engine limit.
    int Init(int count);
    int GetCapacity() const { return m_capacity; }

    // A PARTICLE object: one emitter per <Emiter> child of the properties. Negative on failure (logged).
    long Load(TiXmlElement* properties, const wchar_t* file, unsigned long flags) override;
    using CBaseGeometryObject::Load;
    // Loads the emitters' textures when flags has bit 2; 1.
    int Load(unsigned long flags) override;
    // Frees the textures (flags bit 2) and drops the live particles; 1.
    int UnLoad(unsigned long flags) override;
    long Release(int flags) override;

    // Adds an emitter described by the record; its id, or -1 (logged) for an unknown description name.
    // scale multiplies the emission rate and the burst.
    int AddEmiter(const CBaseParamInitEmiter& record, float scale);
    // 1 on, 0 off, 3 remove (see above). 1 when the emitter exists, 0 otherwise.
    int SetEmiterState(int id, int state, float v);
    // 1 on, 0 off, -1 no such emitter (removed or never added).
    int GetEmiterState(int id) const;
    // Live particles of one emitter (-1 for an unknown id).
    int GetEmiterParticleCount(int id) const;

    // Starts emitting again (every emitter on, bursts re-armed). Stop(0) also removes the live particles,
    // Stop(1) lets them die out.
    void Play(int mode);
    void Stop(int mode) override;
    bool IsPlaying() const { return m_playing; }
    // Removes every emitter and particle.
    void Clear();

    long Update(float dt, CMouseCursor* cursor) override;
    long Render() override;

    int GetLiveCount() const;
    int GetEmiterCount() const { return static_cast<int>(m_emiters.size()); }
    // The particles of one emitter (null for an unknown id), in system space.
    const std::vector<SParticle>* GetParticles(int id) const;

    // Builds the draw's vertices of the emitter at that place of the list (six of 24 bytes per particle, in
    // the order drawn) in the system's draw buffer, as Render does before each draw; the vertex count (0 for
    // a place past the list).
    size_t FillVertices(size_t index);
    const uint8_t* GetVertexData() const { return m_vertices.data(); }

    // Descriptions used instead of the core's state manager (tests, tools).
    void SetStateManager(const CParticleEmiterStateManager* manager) { m_manager = manager; }

    static constexpr int kMaxEmiters = 1024;

private:
    struct SEmiter;
    const CParticleEmiterStateManager* Manager() const;
    int AddEmiterInfo(const SParticleEmiterInfo& info, const CBaseParamInitEmiter& record, float scale);
    SEmiter* FindEmiter(int id);
    const SEmiter* FindEmiter(int id) const;
    void Emit(SEmiter& e, int count);
    void FillVertices(const SEmiter& e, float alpha);
    bool RoomFor() const;

    std::vector<std::unique_ptr<SEmiter>> m_emiters;
    const CParticleEmiterStateManager* m_manager = nullptr;
    int m_capacity = 0;
    int m_nextId = 0;
    int m_live = 0;
    bool m_playing = true;
    std::vector<uint8_t> m_vertices; // draw buffer, reused
};

} // namespace kvrgame
