/*
 * Checks how settings text is decoded from bytes and encoded again, and how names are compared
 * without regard to case. Tables of cases drive the decoding and comparison tests, while single
 * tests cover Windows-1252 and the round trips. Expected values are spelled out as bytes, so the
 * tests do not depend on the encoding of a file on disk.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "settings/TextEncoding.h"

namespace tessaro {
namespace {

using namespace std::string_literals;

// The byte fields are std::string rather than const char* because UTF-16 cases hold NUL bytes,
// which would end a C string early.
struct DecodeCase {
    const char* label;
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
};

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, FindsEncodingAndConvertsToUtf8) {
    const DecodedText decoded = DecodeText(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(decoded.utf8, GetParam().utf8);
}

// Literals with NUL bytes need the s suffix to keep their full length. Some are split after \xFE
// or \xD8 because a following "a" would be read as another hex digit. The surrogate pair 3D D8 00
// DE gives the units D83D and DE00, so 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
INSTANTIATE_TEST_SUITE_P(
    Marks, DecodeTextTest,
    ::testing::Values(
        DecodeCase{"no_mark_is_cp1252", "[a]\xE4\x80", TextEncoding::kAnsi, "[a]\u00E4\u20AC"},
        DecodeCase{"empty_file", "", TextEncoding::kAnsi, ""},
        DecodeCase{"utf8_mark", "\xEF\xBB\xBF\xC3\xA4", TextEncoding::kUtf8, "\u00E4"},
        // Damaged UTF-8 passes through untouched so it is written back as found.
        DecodeCase{"utf8_broken_bytes_kept", "\xEF\xBB\xBF\xFF\xC3", TextEncoding::kUtf8,
                   "\xFF\xC3"},
        DecodeCase{"utf16le",
                   "\xFF\xFE"
                   "a\0\xE4\0"s,
                   TextEncoding::kUtf16Le, "a\u00E4"},
        DecodeCase{"utf16be", "\xFE\xFF\0a\0\xE4"s, TextEncoding::kUtf16Be, "a\u00E4"},
        DecodeCase{"utf16le_surrogate_pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, TextEncoding::kUtf16Le,
                   "\U0001F600"},
        DecodeCase{"utf16le_lone_high_surrogate",
                   "\xFF\xFE\x3D\xD8"
                   "a\0"s,
                   TextEncoding::kUtf16Le, "\uFFFDa"},
        DecodeCase{"utf16le_lone_low_surrogate", "\xFF\xFE\x00\xDE"s, TextEncoding::kUtf16Le,
                   "\uFFFD"},
        DecodeCase{"utf16le_odd_byte",
                   "\xFF\xFE"
                   "a\0b"s,
                   TextEncoding::kUtf16Le, "a\uFFFD"},
        // UTF-8's mark is tested first; UTF-16 LE's mark is FF FE, so FF FE 00 00 is UTF-16.
        DecodeCase{"utf16le_nul_unit", "\xFF\xFE\0\0"s, TextEncoding::kUtf16Le, "\0"s},
        DecodeCase{"utf16_mark_alone", "\xFE\xFF", TextEncoding::kUtf16Be, ""}),
    testing::ByLabel());

TEST(TextEncodingTest, EveryCp1252ByteSurvivesARoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncodingTest, CharactersCp1252CannotHoldBecomeQuestionMarks) {
    // One question mark stands for a whole character, not for each of its bytes: the three-byte
    // U+4E2D and the four-byte U+1F600 give two marks.
    EXPECT_EQ(Utf8ToCp1252("a\u4E2D\U0001F600b"), "a??b");
    EXPECT_EQ(Utf8ToCp1252("\xFF"), "?");
    // C1 controls are not Latin-1 pass-through: bytes 0x80 to 0x9F hold € and typographic
    // characters in Windows-1252. Only the five undefined bytes keep their C1 control.
    EXPECT_EQ(Utf8ToCp1252("\xC2\x80\xC2\x85\xC2\x99\xC2\x9F"), "????");
    // U+0080 must not come out as byte 80, since that byte means the euro sign, which the last
    // character here does produce.
    EXPECT_EQ(EncodeText("a\xC2\x80\xC2\x9F\u20AC", TextEncoding::kAnsi), "a??\x80");
    EXPECT_EQ(Utf8ToCp1252("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"), "\x81\x8D\x8F\x90\x9D");
}

TEST(TextEncodingTest, EncodeWritesMarkAndUnits) {
    // The ANSI form carries no mark, which is why decoding treats unmarked bytes as Windows-1252.
    EXPECT_EQ(EncodeText("a\u00E4", TextEncoding::kAnsi), "a\xE4");
    EXPECT_EQ(EncodeText("a\u00E4", TextEncoding::kUtf8),
              "\xEF\xBB\xBF"
              "a\xC3\xA4");
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00, each
    // written low byte first.
    EXPECT_EQ(EncodeText("a\U0001F600", TextEncoding::kUtf16Le),
              "\xFF\xFE"
              "a\0\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(EncodeText("a\u00E4", TextEncoding::kUtf16Be), "\xFE\xFF\0a\0\xE4"s);
}

TEST(TextEncodingTest, Utf16RoundTripKeepsEveryPlane) {
    // The characters take one to four bytes in UTF-8, and U+10FFFF is the last code point. U+FFFD
    // is there as a genuine character, not as a sign of damage. ANSI is left out of the loop
    // because it cannot hold them all.
    const std::string text = "x\u00E4\u20AC\uFFFD\U0001F600\U0010FFFF";
    for (TextEncoding e : {TextEncoding::kUtf16Le, TextEncoding::kUtf16Be, TextEncoding::kUtf8}) {
        const DecodedText back = DecodeText(EncodeText(text, e));
        EXPECT_EQ(back.encoding, e);
        EXPECT_EQ(back.utf8, text);
    }
}

struct CaseCompare {
    const char* a;
    const char* b;
    bool same;
};

class SameTextIgnoringCaseTest : public ::testing::TestWithParam<CaseCompare> {};

TEST_P(SameTextIgnoringCaseTest, Compares) {
    EXPECT_EQ(SameTextIgnoringCase(GetParam().a, GetParam().b), GetParam().same)
        << GetParam().a << " vs " << GetParam().b;
}

// Adding 0x20 is not enough to fold case: U+0160 and U+0161 differ by 1, and U+0178 pairs with
// U+00FF. Conversely "[" and "{" differ by 0x20 and must stay different.
INSTANTIATE_TEST_SUITE_P(
    Names, SameTextIgnoringCaseTest,
    ::testing::Values(CaseCompare{"Form3", "form3", true}, CaseCompare{"BREITE", "breite", true},
                      CaseCompare{"", "", true}, CaseCompare{"a", "", false},
                      CaseCompare{"ab", "abc", false},
                      CaseCompare{"Gr\u00D6\u00DFe", "gr\u00F6\u00DFe", true},
                      CaseCompare{"\u0160\u0152\u017D\u0178", "\u0161\u0153\u017E\u00FF", true},
                      // × and ÷ sit where a case pair would be, but are no letters.
                      CaseCompare{"\u00D7", "\u00F7", false},
                      // Invalid bytes only ever equal themselves.
                      CaseCompare{"\xC4", "\xE4", false}, CaseCompare{"\xC4", "\xC4", true},
                      CaseCompare{"[", "{", false}));

}  // namespace
}  // namespace tessaro
