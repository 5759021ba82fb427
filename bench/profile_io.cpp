// Writing and reading a large profile (100 scenes of 200 objects and 10 regions, full story tables) through
// the profile file format, against a plain fwrite / fread of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileManager.h"
#include "unit/Profiles/LargeProfile.h"

namespace {
const CPlayerProfile& Profile() {
    static const CPlayerProfile profile = LargeProfile();
    return profile;
}

std::vector<char> ProfileBytes() {
    std::FILE* f = std::tmpfile();
    Profile().Write(f);
    std::vector<char> bytes(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

void BM_ProfileWrite(benchmark::State& state) {
    std::FILE* f = std::tmpfile();
    size_t size = 0;
    for (auto _ : state) {
        std::rewind(f);
        if (!Profile().Write(f)) state.SkipWithError("write failed");
        std::fflush(f);
        size = static_cast<size_t>(std::ftell(f));
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_PlainFwrite(benchmark::State& state) {
    const std::vector<char> bytes = ProfileBytes();
    std::FILE* f = std::tmpfile();
    for (auto _ : state) {
        std::rewind(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ProfileRead(benchmark::State& state) {
    const std::vector<char> bytes = ProfileBytes();
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    for (auto _ : state) {
        std::rewind(f);
        CPlayerProfile p;
        if (!p.Read(f)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(p.backSaves.size());
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainFread(benchmark::State& state) {
    const std::vector<char> bytes = ProfileBytes();
    std::vector<char> in(bytes.size());
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    for (auto _ : state) {
        std::rewind(f);
        if (std::fread(in.data(), 1, in.size(), f) != in.size()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(in.data());
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The floor the data model sets for a read: the same maps, names and records built by a copy of the profile
// in memory (one allocation per name, map entry and list, as a read makes them), without parsing any bytes.
void BM_ProfileCopy(benchmark::State& state) {
    for (auto _ : state) {
        CPlayerProfile p = Profile();
        benchmark::DoNotOptimize(p.backSaves.size());
    }
}

// A whole save point: serialise, write a temporary file, flush it to disk and rename it.
void BM_ManagerSaveUser(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "bench_profile_io";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        CProfileManager manager;
        manager.SetBaseFolder(kvrplatform::WidePath(dir.string()));
        manager.Load();
        for (auto _ : state) manager.SaveUser(Profile());
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProfileBytes().size()));
        manager.DeleteUser(Profile().name);
    }
    fs::remove_all(dir);
}
} // namespace

BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerSaveUser)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return kvrbench::RunWithRatios(argc, argv,
                                   {{"profile write / fwrite", "BM_ProfileWrite", "BM_PlainFwrite"},
                                    {"profile read / fread", "BM_ProfileRead", "BM_PlainFread"},
                                    {"in-memory copy / fread", "BM_ProfileCopy", "BM_PlainFread"},
                                    {"profile read / in-memory copy", "BM_ProfileRead", "BM_ProfileCopy"},
                                    {"save point / fwrite", "BM_ManagerSaveUser", "BM_PlainFwrite"}});
}
