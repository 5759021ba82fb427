/*
 * Owns its particles and tracks the free ones by index. AddParticle takes a particle over and
 * marks it free, PopFreeParticle lends one out, PushFreeParticle takes it back, and UnLoad deletes
 * them all.
 */
#include "Sparkwork/source/ParticleCollection.h"

#include "Sparkwork/source/Particle.h"

namespace Sparkwork {

ParticleCollection::ParticleCollection(kvrgame::CGameCore* core, int capacity)
    : m_core(core), m_capacity(capacity) {}

ParticleCollection::~ParticleCollection() {
    UnLoad();
}

void ParticleCollection::Load() {
    if (m_capacity > 0 && m_particles.empty()) {
        m_particles.reserve(static_cast<size_t>(m_capacity));
        m_free.reserve(static_cast<size_t>(m_capacity));
    }
}

void ParticleCollection::UnLoad() {
    for (CParticle* p : m_particles) delete p;
    m_particles.clear();
    m_free.clear();
}

int ParticleCollection::IsAddParticle() const {
    return static_cast<int>(m_particles.size()) < m_capacity ? 1 : 0;
}

void ParticleCollection::AddParticle(CParticle* particle) {
    if (!particle) return;
    // Set before the push so that it equals the particle's slot, which the free list relies on.
    particle->index = static_cast<int>(m_particles.size());
    m_free.push_back(particle->index);
    m_particles.push_back(particle);
}

void ParticleCollection::ResizeCollection(int capacity) {
    // Deletes the particles, so pointers obtained earlier become invalid.
    UnLoad();
    m_capacity = capacity;
    if (m_capacity > 0) {
        m_particles.reserve(static_cast<size_t>(m_capacity));
        m_free.reserve(static_cast<size_t>(m_capacity));
    }
}

CParticle* ParticleCollection::PopFreeParticle() {
    if (m_free.empty()) return nullptr;
    // The particle freed last is reused first.
    const int index = m_free.back();
    m_free.pop_back();
    return m_particles[static_cast<size_t>(index)];
}

void ParticleCollection::PushFreeParticle(CParticle* particle) {
    // A popped particle must come back just once, or two later pops would return the same one.
    if (particle) m_free.push_back(particle->index);
}

} // namespace Sparkwork
