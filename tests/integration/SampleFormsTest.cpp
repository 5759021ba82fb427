// The sample's XML files write colours as the readers take them: a number with "0x" is hexadecimal, any other is
// decimal, so a bare "FFE8D8B0" reads as 0 and its caption vanishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

TEST(SampleForms, ColoursAreNumbersTheReaderTakes) {
    const std::regex colour(R"re(\b(\w*Colou?r)="([^"]*)")re", std::regex::icase);
    const std::regex good(R"re(^(0[xX][0-9A-Fa-f]{1,8}|[0-9]+)$)re");
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KVR_GAMEDATA_DIR "/Data")) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), colour), end; it != end; ++it) {
            ++seen;
            EXPECT_TRUE(std::regex_match((*it)[2].str(), good))
                << entry.path().string() << ": " << (*it)[1] << "=\"" << (*it)[2] << "\"";
        }
    }
    EXPECT_GT(seen, 100); // the menus' captions are among them
}

} // namespace
