/*
 * Holds string and path splitting, rounding, matrix resets and random numbers to exact expected
 * results. The random tests compare whole sequences, so they notice a change in the generator's
 * arithmetic as well as a helper drawing from another generator.
 */
#include <gtest/gtest.h>

#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"

TEST(Helpers, SplitStringRules) {
    struct Case {
        std::wstring text, seps;
        std::vector<std::wstring> parts;
    } cases[] = {
        {L"", L"_", {}},
        {L"a", L"_", {L"a"}},
        {L"a__", L"_", {L"a", L""}},
        {L"__", L"_", {L""}},
        {L"_a__b", L"_", {L"a", L"b"}},
        {L"alpha1-_0.5", L"_", {L"alpha1-", L"0.5"}},
        {L"x;y,z", L",;", {L"x", L"y", L"z"}},
    };
    // The stale entry proves that the output is replaced and not appended to, even for empty text.
    // In the table, leading and inner empty parts vanish, but 'a__' keeps one empty part at its
    // end.
    std::vector<std::wstring> out = {L"stale"};
    for (const auto& c : cases) {
        SplitString(c.text, c.seps, out);
        EXPECT_EQ(out, c.parts) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(Helpers, SplitPathLikeTheRunTime) {
    wchar_t drive[MAX_PATH_UNITS], dir[MAX_PATH_UNITS], name[MAX_PATH_UNITS], ext[MAX_PATH_UNITS];
    SplitPath(L"C:\\Games\\Q\\game.exe", drive, dir, name, ext);
    EXPECT_STREQ(drive, L"C:");
    EXPECT_STREQ(dir, L"\\Games\\Q\\");
    EXPECT_STREQ(name, L"game");
    EXPECT_STREQ(ext, L".exe");

    // A null drive pointer is accepted when the caller has no use for that part.
    SplitPath(L"/opt/q.d/run", nullptr, dir, name, ext); // dot in a folder is no extension
    EXPECT_STREQ(dir, L"/opt/q.d/");
    EXPECT_STREQ(name, L"run");
    EXPECT_STREQ(ext, L"");

    wchar_t folder[MAX_PATH_UNITS], file[MAX_PATH_UNITS];
    SplitPathW(L"Data\\Logic\\Steps.xml", folder, file);
    EXPECT_STREQ(folder, L"Data\\Logic\\");
    EXPECT_STREQ(file, L"Steps.xml");

    // A name of 400 characters is cut to the buffer, with one unit left for the terminator.
    std::wstring longName(400, L'n');
    SplitPathW((L"d/" + longName).c_str(), folder, file);
    EXPECT_EQ(std::wstring(file).size(), static_cast<size_t>(MAX_PATH_UNITS - 1));
}

TEST(Helpers, RoundToNearestHalvesTowardZero) {
    // Halves differ from std::round, which would turn 2.5 into 3 and -2.5 into -3.
    struct Case {
        float in, out;
    } cases[] = {{2.5f, 2.f}, {-2.5f, -2.f}, {2.6f, 3.f},    {-2.6f, -3.f},
                 {2.4f, 2.f}, {0.f, 0.f},    {11.999f, 12.f}};
    for (const auto& c : cases) EXPECT_EQ(RoundToNearest(c.in), c.out) << c.in;
}

TEST(Random, ClassicSequenceAndRange) {
    kvrcore::CRandom15 r(1);
    EXPECT_EQ(r.Rand(), 41);
    EXPECT_EQ(r.Rand(), 18467);
    EXPECT_EQ(r.Rand(), 6334);
    EXPECT_EQ(r.Rand(), 26500);
    r.SeedRand(12345);
    for (int i = 0; i < 100000; ++i) {
        int v = r.Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(Random, RandomFloat01UsesTheProgramGenerator) {
    kvrcore::GameRandom().SeedRand(1);
    // The divisor is the largest value Rand gives, so the result can reach exactly 1.0 and an
    // index scaled from it needs a bound.
    EXPECT_FLOAT_EQ(RandomFloat01(), 41.0f / 32767.0f);
    kvrcore::CRandom15 other(1);
    other.Rand();
    EXPECT_FLOAT_EQ(RandomFloat01(), 18467.0f / 32767.0f); // other instances do not move it
    kvrcore::EngineRandom().Rand();
    EXPECT_FLOAT_EQ(RandomFloat01(), 6334.0f / 32767.0f);
}

TEST(Helpers, MatrixHelpers) {
    // Starts from a translation so that ZeroMatrix has both ones and offsets to clear.
    kvrmath::Mat4<float> m = kvrmath::Mat4<float>::Translation(1, 2, 3);
    ZeroMatrix(m);
    for (float v : m.m) EXPECT_EQ(v, 0.0f);
    SetIdentityMatrix(m);
    EXPECT_EQ(m, kvrmath::Mat4<float>::Identity());
}
