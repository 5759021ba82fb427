#pragma once
// Helpers shared by the Sparkwork tests: a seeded library generator, XML elements from text, and a
// reference generator that replays the draws the library should make.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KVRCore/Random.h"
#include "Sparkwork/source/SparkworkRandom.h"
#include "Xml/XmlUtil.h"

namespace sparkwork_test {

// Seeds the library's generator and stops emitter constructors from reseeding it from the clock.
class ScopedSeed {
public:
    explicit ScopedSeed(uint32_t seed) {
        Sparkwork::SetSparkworkClockReseed(false);
        Sparkwork::SparkworkRandom().SeedRand(seed);
    }
    ~ScopedSeed() { Sparkwork::SetSparkworkClockReseed(true); }
};

// A parsed document whose root element is handed to a loader.
struct XmlDoc {
    TiXmlDocument doc;
    explicit XmlDoc(const std::string& text) { EXPECT_TRUE(kvrxml::ParseDocument(doc, text)) << text; }
    TiXmlElement* Root() { return doc.RootElement(); }
};

// Number of draws between two states of a 15-bit generator (-1 when more than limit).
inline int DrawsBetween(uint32_t before, uint32_t after, int limit = 10000) {
    kvrcore::CRandom15 r(before);
    for (int n = 0; n <= limit; ++n) {
        if (r.State() == after) return n;
        r.Rand();
    }
    return -1;
}

// The library's rule replayed on a reference generator.
struct Replay {
    kvrcore::CRandom15 r;
    explicit Replay(uint32_t seed) : r(seed) {}
    float Offset(float v) {
        if (v == 0.0f) return 0.0f;
        const float u = static_cast<float>(r.Rand() / 32767.0);
        return -v + (v - -v) * u;
    }
    int Rand() { return r.Rand(); }
};

inline std::string DataDir() {
    return std::string(KVR_TEST_DATA_DIR) + "/Sparkwork";
}
inline std::wstring DataDirW() {
    const std::string d = DataDir();
    return std::wstring(d.begin(), d.end());
}

} // namespace sparkwork_test
