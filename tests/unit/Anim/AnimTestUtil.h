#pragma once
// Shared helpers of the animation, path, particle and dialog tests.
#include <fstream>
#include <sstream>
#include <string>

namespace animtest {

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KVR_TEST_DATA_DIR) + "/Anim/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace animtest
