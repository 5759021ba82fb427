// What the safe and the wiring draw, read back from the offscreen renderer of the running program: the safe's
// digit windows scroll their shaded strip by the texture matrix (a tenth of its height a digit), and the
// wiring's bad wires are drawn over in red.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "KVRCore/RenderSystem.h"
#include "Levels/Level_45_MG17.h"
#include "Levels/Level_8_MG14.h"
#include "PuzzleRun.h"

namespace {

int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

class PuzzlePixelsRun : public runtest::CPuzzleRun {
protected:
    // The last drawn frame, top row first.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(app->GetCore()->GetRender()->ReadPixels(px, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, 768);
        if (w != kWidth || h != 768) px.assign(static_cast<size_t>(kWidth) * 768, 0u);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
        return px[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    static constexpr int kWidth = 1024;
};

// ---- the safe: the first dial's window is centred on (312, 284), 40 pixels high; the strip's shade runs
// from 0x10 to 0xF0 over its height, so a tenth of it (0.0955102) is about 21 shades.

std::vector<int> WindowColumn(const std::vector<uint32_t>& px, int x) {
    std::vector<int> shades;
    for (int y = 268; y <= 300; ++y) shades.push_back(Green(px[static_cast<size_t>(y) * 1024 + x]));
    return shades;
}
// The median change of shade between two columns (rows across the strip's seam fall outside it).
float MedianChange(const std::vector<int>& from, const std::vector<int>& to) {
    std::vector<int> d;
    for (size_t i = 0; i < from.size(); ++i) d.push_back(to[i] - from[i]);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    return static_cast<float>(d[d.size() / 2]);
}

TEST_F(PuzzlePixelsRun, TheSafesDigitWindowsScrollTheirStripByATenthADigit) {
    auto* safe = Enter<CLevel_8_MG14>("back_8_mg14");
    ASSERT_NE(safe, nullptr);
    ASSERT_TRUE(RunUntil([&] { return safe->started == 1; }, 30));
    Frames(0.2f);
    auto px = Pixels();
    const uint32_t centre = At(px, 312, 284);
    EXPECT_LE(std::abs(Red(centre) - Blue(centre)), 4) << "the strip is grey under the window";
    const std::vector<int> at0 = WindowColumn(px, 312), other0 = WindowColumn(px, 512);
    // A left click turns the first dial down: digit 9 scrolls the strip by one tenth, digit 8 by two.
    Click(312.0f, 384.0f);
    Frames(0.4f);
    ASSERT_EQ(safe->digits[0], 9);
    px = Pixels();
    const std::vector<int> at9 = WindowColumn(px, 312);
    EXPECT_EQ(WindowColumn(px, 512), other0) << "the second dial keeps its scroll";
    Click(312.0f, 384.0f);
    Frames(0.4f);
    ASSERT_EQ(safe->digits[0], 8);
    const std::vector<int> at8 = WindowColumn(Pixels(), 312);
    const float one = MedianChange(at0, at9), two = MedianChange(at0, at8);
    const float tenth = 0.0955102f * (0xF0 - 0x10);
    EXPECT_NEAR(std::abs(one), tenth, 4.0f);
    EXPECT_NEAR(two, 2.0f * one, 5.0f) << "the second digit scrolls as far again";
}

// ---- the wiring: at the start some wires cross a clamp or another wire

TEST_F(PuzzlePixelsRun, TheWiringsBadWiresAreDrawnRed) {
    auto* wiring = Enter<CLevel_45_MG17>("back_45_mg17");
    ASSERT_NE(wiring, nullptr);
    Frames(0.2f);
    const auto px = Pixels();
    int bad = 0, good = 0;
    for (const CLevel_45_MG17::SWire& w : wiring->wires) {
        // The wire's middle third, away from the clamps at its ends; most of it shows the wire's own colour.
        int red = 0, plain = 0;
        for (int k = 0; k <= 10; ++k) {
            const float s = w.length * (1.0f / 3.0f + static_cast<float>(k) / 30.0f);
            const int x = static_cast<int>(std::lround(w.start.x + w.direction.x * s + 512.0f));
            const int y = static_cast<int>(std::lround(384.0f - (w.start.z + w.direction.z * s)));
            const uint32_t c = At(px, x, y);
            red += Red(c) > 160 && Green(c) < 80 && Blue(c) < 80;
            plain += Red(c) > 160 && Green(c) > 140 && Blue(c) < 140;
        }
        if (w.bad) {
            ++bad;
            EXPECT_GE(red, 8) << "a bad wire is red, from " << w.endA << " to " << w.endB;
        } else {
            ++good;
            EXPECT_GE(plain, 8) << "a good wire keeps its colour, from " << w.endA << " to " << w.endB;
        }
    }
    EXPECT_GT(bad, 0);
    EXPECT_GT(good, 0);
}

} // namespace
