#pragma once
// Results of the engine's calls: zero or more is success, a negative value a failure. Calls whose failure
// must not go unnoticed are [[nodiscard]].

namespace kvrcore {

constexpr long KVR_OK = 0;
constexpr long KVR_FAILED = -1;

constexpr bool Succeeded(long result) {
    return result >= KVR_OK;
}
constexpr bool Failed(long result) {
    return result < KVR_OK;
}

} // namespace kvrcore
