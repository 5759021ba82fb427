// Reading the episode data at start-up: LoadLogic over four episode files holding 2,000 named lists of ten
// actions and an if-block each, against a plain TinyXML parse and walk of the same files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRFileSystem/FileSystem.h"
#include "Logic/Logic.h"
#include "Xml/XmlUtil.h"
#include "XmlWalk.h"

namespace {

// Builds one logic file and four episode files as XML text, stores them in the in-memory file
// system, and times two ways of reading them. Files() does the building once; both benchmarks call
// it before their timed loops, so text generation is not measured. BM_LoadLogic runs the game's
// loader, while BM_PlainParseAndWalk only parses the same documents and visits their nodes. Both
// report 4 * 500 = 2,000 lists per pass, so their item rates compare directly.
constexpr int kFiles = 4;
constexpr int kListsPerFile = 500;
constexpr int kLists = kFiles * kListsPerFile;

std::string EpisodeFile(int file) {
    std::string xml = "<Episod Name=\"Ep_" + std::to_string(file) + "\"><End Value=\"3\"/><Actions>";
    for (int l = 0; l < kListsPerFile; ++l) {
        // The file number is part of the name so that no two lists share one: list 499 of file 3
        // is "mc_object_3_499".
        std::string n = std::to_string(file) + "_" + std::to_string(l);
        xml += "<Action Name=\"mc_object_" + n + "\" Ref=\"2\">";
        for (int a = 0; a < 10; ++a)
            xml += "<Visible Type=\"Obj\" par1=\"object_" + std::to_string(a) + "\" par_i1=\"1\" time=\"0.5\"/>";
        xml += "<if Ret=\"0\"><Exist Type=\"Obj\" par1=\"key\"/><RefQual par_i1=\"1\"/>"
               "<Actions><Open Type=\"Obj\" par1=\"door\"/><Play Type=\"Sound\" par1=\"click\"/></Actions></if>";
        xml += "</Action>";
    }
    xml += "</Actions><Back Name=\"Back_" + std::to_string(file) + ".xml\"><End Value=\"1\"/></Back></Episod>";
    return xml;
}

struct SStoryFiles {
    std::string logic;
    std::vector<std::string> episodes;
    SStoryFiles() {
        logic = "<Logic><Episodes>";
        for (int f = 0; f < kFiles; ++f) {
            // The index carries the bare name "Bench_0.xml", while the text is stored as
            // "Data\Episodes\Bench_0.xml"; change the two together.
            logic += "<Episode XML=\"Bench_" + std::to_string(f) + ".xml\"/>";
            episodes.push_back(EpisodeFile(f));
        }
        logic += "</Episodes></Logic>";
        kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"Data\\Logic\\bench_logic.xml", logic);
        for (int f = 0; f < kFiles; ++f)
            fs.AddMemoryFile(L"Data\\Episodes\\Bench_" + std::to_wstring(f) + L".xml", episodes[f]);
    }
};

const SStoryFiles& Files() {
    static const SStoryFiles files;
    return files;
}

void BM_LoadLogic(benchmark::State& state) {
    Files();
    // One object takes every pass, so each load after the first replaces earlier results, and the
    // count must still be four.
    CLogic logic;
    for (auto _ : state) {
        if (!logic.LoadLogic(L"Data\\Logic\\bench_logic.xml") || logic.episodes.size() != kFiles)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(logic.episodes.size());
    }
    state.SetItemsProcessed(state.iterations() * kLists);
}

// The baseline: the same files read through the file system, parsed and walked.
void BM_PlainParseAndWalk(benchmark::State& state) {
    Files();
    size_t nodes = 0;
    for (auto _ : state) {
        // Declared inside the loop, so freeing the tree is timed along with parsing it.
        TiXmlDocument logic;
        if (!kvrxml::LoadDocument(logic, L"Data\\Logic\\bench_logic.xml")) state.SkipWithError("parse failed");
        // Assigned, not added: the counter shows the nodes of one pass, however many passes run.
        nodes = benchxml::Walk(logic.RootElement());
        for (int f = 0; f < kFiles; ++f) {
            TiXmlDocument doc;
            if (!kvrxml::LoadDocument(doc, L"Data\\Episodes\\Bench_" + std::to_wstring(f) + L".xml"))
                state.SkipWithError("parse failed");
            nodes += benchxml::Walk(doc.RootElement());
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetItemsProcessed(state.iterations() * kLists);
    state.counters["nodes"] = static_cast<double>(nodes);
}

BENCHMARK(BM_LoadLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseAndWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
