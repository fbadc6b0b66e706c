// The tables every document takes its markup from: the pages' entities and the terminal's SGR
// colour parameters.
#include <gtest/gtest.h>

#include <string>

#include "base/HtmlEscape.h"
#include "base/TerminalEscapes.h"

namespace tessaro {
namespace {

// The six characters HTML gives a meaning to, on both pages; every other printable character
// stands for itself on both.
TEST(HtmlTextOf, EachPageWritesTheSpecialCharactersItsOwnWay) {
    struct Case {
        char c;
        const char* rampPage;
        const char* styledPage;
    };
    const Case cases[] = {{'&', "&amp;", "&amp;"},   {'<', "&lt;", "&lt;"},
                          {'>', "&gt;", "&gt;"},     {'"', "&quot;", "&quot;"},
                          {'\'', "&apos;", "&#39;"}, {' ', "&nbsp;", " "}};
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlTextOf(c.c, HtmlEntities::RampPage), c.rampPage) << c.c;
        EXPECT_EQ(HtmlTextOf(c.c, HtmlEntities::StyledPage), c.styledPage) << c.c;
    }
    for (char c = '!'; c <= '~'; ++c) {
        if (std::string("\"&'<>").find(c) != std::string::npos) continue;
        EXPECT_EQ(HtmlTextOf(c, HtmlEntities::RampPage), std::string(1, c)) << c;
        EXPECT_EQ(HtmlTextOf(c, HtmlEntities::StyledPage), std::string(1, c)) << c;
    }
}

struct SgrCase {
    const char* name;
    SgrLayer layer;
    SgrColour colour;
    std::string expected;
};

class SgrColours : public testing::TestWithParam<SgrCase> {};

// The parameters alone, and nothing written past what they report: a sentinel after the room
// PutSgrColour may pad stays, and the returned end is exactly the text's.
TEST_P(SgrColours, ParametersOfEachForm) {
    const SgrCase& c = GetParam();
    std::string room(kSgrColourRoom + 1, '!');
    char* end = PutSgrColour(room.data(), c.layer, c.colour);
    EXPECT_EQ(std::string(room.data(), end), c.expected);
    EXPECT_EQ(room.back(), '!');
}

using K = SgrColour::Kind;
constexpr SgrLayer kFg = SgrLayer::Foreground;
constexpr SgrLayer kBg = SgrLayer::Background;

INSTANTIATE_TEST_SUITE_P(
    Table, SgrColours,
    testing::Values(SgrCase{"default_fg", kFg, {}, "39"}, SgrCase{"default_bg", kBg, {}, "49"},
                    SgrCase{"basic_first", kFg, {K::Basic, 0, 0, 0}, "30"},
                    SgrCase{"basic_last_plain", kFg, {K::Basic, 7, 0, 0}, "37"},
                    SgrCase{"basic_first_bright", kFg, {K::Basic, 8, 0, 0}, "90"},
                    SgrCase{"basic_last_bright", kFg, {K::Basic, 15, 0, 0}, "97"},
                    SgrCase{"basic_bg_plain", kBg, {K::Basic, 4, 0, 0}, "44"},
                    SgrCase{"basic_bg_bright", kBg, {K::Basic, 9, 0, 0}, "101"},
                    SgrCase{"basic_bg_last", kBg, {K::Basic, 15, 0, 0}, "107"},
                    SgrCase{"indexed_low", kFg, {K::Indexed, 0, 0, 0}, "38;5;0"},
                    SgrCase{"indexed_high", kBg, {K::Indexed, 255, 0, 0}, "48;5;255"},
                    SgrCase{"rgb_short", kFg, {K::Rgb, 0, 9, 10}, "38;2;0;9;10"},
                    SgrCase{"rgb_long", kBg, {K::Rgb, 255, 128, 100}, "48;2;255;128;100"}),
    [](const testing::TestParamInfo<SgrCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tessaro
