// Writing and reading a large profile (100 scenes of 200 objects and 10 regions, full story tables) through
// the profile file format, against a plain fwrite / fread of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileManager.h"

namespace {
std::wstring Name(const wchar_t* stem, int i) {
    return stem + kvrcore::IToW(i);
}

CPlayerProfile LargeProfile() {
    CPlayerProfile p;
    p.name = L"Benchmark player";
    p.resumeStep = L"Step_010";
    SLogicSaveInfo& s = p.logicSave;
    s.Clear();
    s.resumeBackName = L"episode";
    for (int scene = 0; scene < 100; ++scene) {
        const std::wstring sceneName = Name(L"scene_", scene);
        SBackCounters& c = s.backCounters[sceneName];
        c.End = 3;
        c.Beg = 1;
        SActionTable& table = s.actionTable.backs[sceneName];
        for (int l = 0; l < 50; ++l) table.lists[Name(L"mc_object_", l)].Name = Name(L"mc_object_", l);
        for (int region = 0; region < 10; ++region) {
            const std::wstring regionName = Name(L"region_", region);
            c.regionEnd[regionName] = 2;
            c.regionBeg[regionName] = 1;
            for (int l = 0; l < 10; ++l) table.regions[regionName][Name(L"mc_item_", l)].Name = L"list";
            for (int o = 0; o < 20; ++o)
                p.SetRegionInt(sceneName.c_str(), regionName.c_str(), Name(L"item_", o).c_str(), nullptr, o);
        }
        for (int o = 0; o < 200; ++o) {
            const std::wstring object = Name(L"object_", o);
            p.SetBackFlag0(sceneName.c_str(), object.c_str(), nullptr, 1);
            p.SetBackPosition(sceneName.c_str(), object.c_str(), nullptr,
                              kvrmath::Vec3<float>(1.0f, 2.0f, 3.0f));
        }
    }
    for (int kind = 0; kind < 10; ++kind)
        for (int i = 0; i < 50; ++i)
            s.SetList(Name(L"kind_", kind).c_str(), SNamedPair{Name(L"task_", i), 1, L"text"});
    for (int kind = 0; kind < 5; ++kind) {
        for (int i = 0; i < 20; ++i) {
            SComplexItemState item;
            item.name = Name(L"complex_", i);
            item.state = 1;
            item.pieces.resize(8);
            s.SetPieceList(Name(L"hog_", kind).c_str(), item);
        }
    }
    for (int l = 0; l < 200; ++l) s.actionTable.lists[Name(L"event_", l)].Name = L"event";
    for (int i = 0; i < 40; ++i) p.inventory.push_back({Name(L"inventory_", i), i});
    for (int i = 0; i < 30; ++i) p.diaryPages.push_back(Name(L"page_", i));
    return p;
}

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
BENCHMARK(BM_ManagerSaveUser)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
