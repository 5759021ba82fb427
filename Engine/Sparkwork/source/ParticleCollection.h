#pragma once
// The pool of an emitter's particles. A particle's index is its place in the list; free particles are
// found through a stack of indices (the index freed last is reused first).
#include <cstddef>
#include <vector>

#include "Sparkwork/source/Sparkwork.h"

namespace kvrgame {
class CGameCore;
}

namespace Sparkwork {

class CParticle;

class SPARKWORK_API ParticleCollection {
public:
    ParticleCollection(kvrgame::CGameCore* core, int capacity);
    virtual ~ParticleCollection();
    ParticleCollection(const ParticleCollection&) = delete;
    ParticleCollection& operator=(const ParticleCollection&) = delete;

    // Reserves room for the capacity when the pool holds no particle.
    void Load();
    // Deletes every particle; both lists end empty.
    void UnLoad();
    int IsAddParticle() const;
    // The particle becomes free, with the next index; the pool owns it.
    void AddParticle(CParticle* particle);
    void ResizeCollection(int capacity);
    // The capacity, not the number of particles held.
    int Count() const { return m_capacity; }
    CParticle* PopFreeParticle();
    void PushFreeParticle(CParticle* particle);

    kvrgame::CGameCore* GetGameCore() const { return m_core; }
    int Held() const { return static_cast<int>(m_particles.size()); }
    int FreeCount() const { return static_cast<int>(m_free.size()); }
    CParticle* At(int index) const { return m_particles[static_cast<size_t>(index)]; }

private:
    std::vector<CParticle*> m_particles;
    kvrgame::CGameCore* m_core;
    std::vector<int> m_free;
    int m_capacity;
};

} // namespace Sparkwork
