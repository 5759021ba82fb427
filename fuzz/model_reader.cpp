// Fuzz target: the model-file reader (.KVRM / .KVRT / .KVRP, GLB inside) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KVRCore/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    kvrcore::SModelFileData file;
    if (kvrcore::ParseModelFile(bytes, L"fuzz.kvrm", file)) {
        // Touch what loaders read: names, boxes and every vertex.
        volatile float sink = 0;
        for (const auto& m : file.models) {
            sink = sink + m.box.Min.x + m.transform.m[12] + static_cast<float>(m.name.size());
            for (const auto& p : m.parts)
                for (const auto& v : p.vertices) sink = sink + v.x + v.u;
            (void)kvrcore::FindModel(file, m.name.c_str());
        }
    }
    return 0;
}
