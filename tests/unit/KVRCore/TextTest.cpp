/*
 * Checks conversion between wide text, UTF-8 and UTF-16, along with formatting, comparison and
 * number parsing. Malformed input has to give replacement characters and not a failure, and
 * ordering goes by UTF-16 units even where that differs from the order of code points.
 */
#include <gtest/gtest.h>

#include "KVRCore/Text.h"

using namespace kvrcore;

TEST(Text, Utf8RoundTripAndMalformedInput) {
    const std::wstring text = L"Ab\u00e9\u0416\u20ac\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(L"\u0416"), "\xD0\x96");
    // Truncated sequence, stray continuation, overlong form, encoded surrogate.
    EXPECT_EQ(Utf8ToWide("a\xE2\x82"), L"a\uFFFD");
    EXPECT_EQ(Utf8ToWide("\x80z"), L"\uFFFDz");
    // The overlong pair gives one replacement for each byte, while the three bytes of the encoded
    // surrogate below give a single one.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), L"\uFFFD");
}

TEST(Text, Utf16SurrogatesAndLength) {
    const std::wstring text = L"x\U0001F600y";
    std::u16string u = WideToUtf16(text);
    ASSERT_EQ(u.size(), 4u);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800, and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(u[1], 0xD83D);
    EXPECT_EQ(u[2], 0xDE00);
    EXPECT_EQ(Utf16ToWide(u), text);
    EXPECT_EQ(Utf16Length(text), 4u);
    // The literal is split so that the b is not read as another hex digit of the escape.
    EXPECT_EQ(Utf16ToWide(std::u16string(u"a\xD800"
                                         u"b")),
              L"a\uFFFDb"); // unpaired high surrogate
}

TEST(Text, FormatUsesWindowsWideConventions) {
    // Here %s takes a wide string and %hs a narrow one, whereas in standard wide formatting a
    // plain %s means narrow text.
    struct Case {
        std::wstring got, want;
    } cases[] = {
        {FormatW(L"Init render setings. File %s", L"Base.xml"), L"Init render setings. File Base.xml"},
        {FormatW(L"%hs and %s", "narrow", L"wide"), L"narrow and wide"},
        {FormatW(L"%i X %i", 1024, 768), L"1024 X 768"},
        {FormatW(L"%s_%.2d", L"S_Cufra", 7), L"S_Cufra_07"},
        {FormatW(L"%.3d", 5), L"005"},
        {FormatW(L"%f", 0.75), L"0.750000"},
        {FormatW(L"%i/42", 3), L"3/42"},
        {FormatW(L"100%%"), L"100%"},
        {FormatW(L"%c%c", L'\u0416', L'z'), L"\u0416z"},
        {FormatW(L"%I64d", static_cast<long long>(1) << 40), L"1099511627776"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    std::wstring longArg(5000, L'q');
    EXPECT_EQ(FormatW(L"<%s>", longArg.c_str()).size(), 5002u);
}

TEST(Text, SwPrintfCutsToTheBuffer) {
    wchar_t buf[8];
    // The result counts the characters written without the terminator, so a buffer of 8 holds 7. A
    // buffer of 1 has room for the terminator alone and gives 0.
    EXPECT_EQ(SwPrintf(buf, 8, L"%s", L"abcdefghijkl"), 7);
    EXPECT_EQ(std::wstring(buf), L"abcdefg");
    EXPECT_EQ(SwPrintf(buf, 1, L"abc"), 0);
    EXPECT_EQ(buf[0], 0);
}

TEST(Text, CaseInsensitiveComparisons) {
    EXPECT_TRUE(EqualsNoCase(L"Data\\LOGIC\\Steps.XML", L"data\\logic\\steps.xml"));
    EXPECT_TRUE(EqualsNoCase(L"\u0414\u043D\u0415\u0412\u041D\u0418\u041A",
                             L"\u0434\u043D\u0435\u0432\u043D\u0438\u043A"));
    EXPECT_TRUE(EqualsNoCase(L"\u00C9T\u00C9", L"\u00E9t\u00E9"));
    EXPECT_FALSE(EqualsNoCase(L"abc", L"abd"));
    EXPECT_LT(CompareNoCase(L"ab", L"ABC"), 0);
    // Player names fold only A to Z.
    EXPECT_TRUE(EqualsNoCaseAZ(L"Alice", L"aLICE"));
    // Accented letters stay distinct in this comparison, although EqualsNoCase above treats the
    // same pair as equal.
    EXPECT_FALSE(EqualsNoCaseAZ(L"\u00C9mile", L"\u00E9mile"));
    NoCaseLess less;
    // Neither key is less than the other, so an ordered container using this comparison treats
    // them as one key.
    EXPECT_FALSE(less(L"KEY", L"key"));
    EXPECT_FALSE(less(L"key", L"KEY"));
}

TEST(Text, Utf16OrderDiffersFromCodePointOrder) {
    // U+FF5E sorts after U+1F600 by code point but before it by UTF-16 units (0xD83D < 0xFF5E).
    EXPECT_LT(CompareUtf16(L"\U0001F600", L"\uFF5E"), 0);
    EXPECT_GT(CompareUtf16(L"b", L"a"), 0);
    EXPECT_EQ(CompareUtf16(L"same", L"same"), 0);
    // After a shared prefix, by prefix length and over the units of the first characters that differ.
    EXPECT_LT(CompareUtf16(L"scene_1\U0001F600", L"scene_1\uFF5E"), 0);
    EXPECT_LT(CompareUtf16(L"scene_", L"scene_1"), 0);
    EXPECT_GT(CompareUtf16(L"scene_10", L"scene_1"), 0);
    EXPECT_LT(CompareUtf16(L"x\U0001F600", L"x\U0001F601"), 0);
    // A value above 0x10FFFF is no valid character and compares as U+FFFD.
    EXPECT_EQ(CompareUtf16(L"x\xFFFD", std::wstring(L"x") + static_cast<wchar_t>(0x110000)), 0);
}

TEST(Text, NumberParsingLikeTheCRunTime) {
    struct Case {
        const wchar_t* text;
        double f;
        int i;
    } cases[] = {
        {L"0.75", 0.75, 0},   {L"  -2.5e1x", -25.0, -2}, {L"abc", 0.0, 0},  {L"", 0.0, 0},
        {L"12abc", 12.0, 12}, {L"+7", 7.0, 7},           {L"0x10", 0.0, 0}, {L"1,5", 1.0, 1},
        {L"inf", 0.0, 0},     {L".5", 0.5, 0},
    };
    // The integer parse stops at the point, so '-2.5e1x' is -25.0 as a float but -2 as an integer.
    // Hex and 'inf' give 0, unlike the standard strtod, and a comma ends the number.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(WToF(c.text), c.f) << c.text;
        EXPECT_EQ(WToI(c.text), c.i) << c.text;
    }
    EXPECT_EQ(IToW(-42), L"-42");
}
