// The one UTF-8 encoder and decoder: every length and its boundaries both ways, U+FFFD for what
// is no scalar value, and the decoder refusing exactly what is not the shortest form of one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace tessaro {
namespace {

struct Encoded {
    char32_t code;
    std::string_view bytes;
};

// The first and last code point of each length, and the scalars on either side of the surrogates.
constexpr Encoded kBoundaries[] = {
    {0x0000, std::string_view("\x00", 1)},
    {0x007F, "\x7F"},
    {0x0080, "\xC2\x80"},
    {0x07FF, "\xDF\xBF"},
    {0x0800, "\xE0\xA0\x80"},
    {0xD7FF, "\xED\x9F\xBF"},
    {0xE000, "\xEE\x80\x80"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(Utf8, BoundariesOfEveryLengthRoundTrip) {
    for (const Encoded& e : kBoundaries) {
        std::string out = "x";
        AppendUtf8(e.code, out);
        EXPECT_EQ(out, "x" + std::string(e.bytes)) << std::hex << static_cast<unsigned>(e.code);
        char32_t code = 0;
        EXPECT_EQ(DecodeUtf8(out, 1, code), e.bytes.size())
            << std::hex << static_cast<unsigned>(e.code);
        EXPECT_EQ(static_cast<unsigned>(code), static_cast<unsigned>(e.code));
    }
}

TEST(Utf8, NonScalarsAreWrittenAsTheReplacementCharacter) {
    for (const char32_t code : {char32_t{0xD800}, char32_t{0xDBFF}, char32_t{0xDC00},
                                char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string out;
        AppendUtf8(code, out);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(code);
    }
    std::string out;
    for (char32_t c : {U'A', U'\u00e9', U'\u2588', U'\U0001FB3B'}) AppendUtf8(c, out);
    EXPECT_EQ(out, "A\xc3\xa9\xe2\x96\x88\xf0\x9f\xac\xbb");
}

TEST(Utf8, EveryScalarValueRoundTrips) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        std::string out;
        AppendUtf8(c, out);
        char32_t code = 0;
        ASSERT_EQ(DecodeUtf8(out, 0, code), out.size()) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(static_cast<unsigned>(code), static_cast<unsigned>(c));
    }
}

// What the settings' reader and the converter's printable names both refused before they shared
// the decoder: each gives 0, and the caller then handles the first byte alone.
TEST(Utf8, InvalidSequencesGiveZero) {
    constexpr std::string_view kInvalid[] = {
        "\x80",              // a continuation byte in the lead
        "\xBF\x41",          //
        "\xC0\x80",          // overlong U+0000
        "\xC1\xBF",          // overlong U+007F
        "\xE0\x9F\xBF",      // overlong U+07FF
        "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
        "\xED\xA0\x80",      // U+D800
        "\xED\xBF\xBF",      // U+DFFF
        "\xF4\x90\x80\x80",  // U+110000
        "\xF5\x80\x80\x80",  // leads no sequence may have
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "\xC3",              // cut short by the end
        "\xE2\x96",          //
        "\xF0\x9F\xAC",      //
        "\xC3\x41",          // cut short by a byte that is no continuation
        "\xE2\x41\x88",      //
        "\xF0\x9F\xC3\xA9",  //
    };
    for (const std::string_view bytes : kInvalid) {
        char32_t code = 0;
        EXPECT_EQ(DecodeUtf8(bytes, 0, code), 0u) << testing::PrintToString(std::string(bytes));
    }
    // The end of the text counts from where the sequence starts, not from the text's start.
    char32_t code = 0;
    EXPECT_EQ(DecodeUtf8("\xC3\xA9\xC3", 2, code), 0u);
    EXPECT_EQ(DecodeUtf8("\xC3\xA9\xC3", 0, code), 2u);
}

// Whatever the decoder accepts is the encoder's form of the code point it gives, byte for byte:
// with the round trip above, it accepts the shortest forms of the scalar values and nothing else.
TEST(Utf8, AcceptsOnlyTheShortestFormOfAScalar) {
    auto check = [](const std::string& bytes) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(bytes, 0, code);
        if (length == 0) return 0;
        std::string again;
        AppendUtf8(code, again);
        EXPECT_EQ(again, bytes.substr(0, length)) << testing::PrintToString(bytes);
        return length == bytes.size() ? 1 : 0;
    };
    int twoByte = 0;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            twoByte += check({static_cast<char>(a), static_cast<char>(b)});
    EXPECT_EQ(twoByte, 0x800 - 0x80);
    int threeByte = 0;
    for (int a = 0xE0; a <= 0xF0; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 256; ++c)
                threeByte +=
                    check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
    EXPECT_EQ(threeByte, 0x10000 - 0x800 - 0x800);  // without the surrogates
    int fourByte = 0;
    for (int a = 0xF0; a <= 0xF5; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c : {0x41, 0x80, 0xBF, 0xC0})
                for (int d : {0x7F, 0x80, 0xBF})
                    fourByte += check({static_cast<char>(a), static_cast<char>(b),
                                       static_cast<char>(c), static_cast<char>(d)});
    EXPECT_EQ(fourByte, (0x110000 - 0x10000) / 0x1000 * 2 * 2);
}

TEST(Utf8, ContinuationBytesAreExactly80ToBF) {
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(IsUtf8Continuation(static_cast<char>(b)), b >= 0x80 && b <= 0xBF) << b;
}

}  // namespace
}  // namespace tessaro
