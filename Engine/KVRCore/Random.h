#pragma once
// The 15-bit generator with the classic C run-time contract: values 0 to 32767, seeded like srand.
// x = x * 214013 + 2531011 (mod 2^32), result (x >> 16) & 0x7FFF. Seed 1 gives 41, 18467, 6334, 26500.
#include <cstdint>

namespace kvrcore {

class CRandom15 {
public:
    static constexpr int kMax = 32767;
    explicit CRandom15(uint32_t seed = 1) : m_state(seed) {}
    void SeedRand(uint32_t seed) { m_state = seed; }
    int Rand() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    uint32_t State() const { return m_state; }

private:
    uint32_t m_state;
};

// The program's generator (seeded from the clock at start).
CRandom15& GameRandom();
// The engine's private generator (engine particles, cursor animation).
CRandom15& EngineRandom();

} // namespace kvrcore
