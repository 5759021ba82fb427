// Fuzz target for the profile file reader: any bytes, no crash, no unbounded allocation; a record that reads
// writes back to bytes that read into the same record again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Profiles/PlayerProfile.h"

namespace {
std::vector<uint8_t> Serialize(const CPlayerProfile& p) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    if (!f) std::abort();
    if (!p.Write(f)) std::abort();
    std::fclose(f);
    std::vector<uint8_t> out(data, data + size);
    std::free(data);
    return out;
}

bool Parse(const uint8_t* data, size_t size, CPlayerProfile& p) {
    std::vector<uint8_t> copy(data, data + size);
    copy.push_back(0);
    std::FILE* f = fmemopen(copy.data(), size, "rb");
    if (!f) std::abort();
    bool ok = p.Read(f);
    std::fclose(f);
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPlayerProfile first;
    if (!Parse(data, size, first) || first.name.empty()) return 0;
    // Writing is a fixed point after one read: compare bytes (floats may be NaN).
    std::vector<uint8_t> once = Serialize(first);
    CPlayerProfile second;
    if (!Parse(once.data(), once.size(), second)) std::abort();
    std::vector<uint8_t> twice = Serialize(second);
    if (once != twice) std::abort();
    return 0;
}
