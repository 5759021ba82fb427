/*
 * Keeps two independent generators, each created on first use with seed 1, so drawing from one
 * leaves the other's sequence unchanged.
 */
#include "KVRCore/Random.h"

namespace kvrcore {

CRandom15& GameRandom() {
    static CRandom15 instance;
    return instance;
}

CRandom15& EngineRandom() {
    static CRandom15 instance;
    return instance;
}

} // namespace kvrcore
