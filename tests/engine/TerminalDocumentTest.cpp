// The text and ANSI writers: characters, runs, colour sequences, resets and the 256-colour
// palette, on rasters small enough to write the expected bytes out in full.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "base/Error.h"
#include "engine/Documents.h"
#include "engine/Xterm256.h"

namespace tessaro {
namespace {

using namespace test;

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kNavy = MakePixel(0, 0, 128);

// Slot 63 (darkest) '#', slot 0 (lightest) '.', everything else 'o'.
GlyphRamp MarkedRamp() {
    GlyphRamp ramp;
    ramp.bySlot.fill('o');
    ramp[0] = '.';
    ramp[63] = '#';
    return ramp;
}

Raster Rows(const std::vector<std::vector<Pixel>>& rows) {
    Raster r(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            r.Set(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return r;
}

std::string Ansi(const Raster& picture, TerminalColours colours,
                 const GlyphRamp& ramp = MarkedRamp()) {
    return Written(
        [&](std::FILE* f) { WriteAnsi(f, RampCellLines(picture, ramp, true), colours); });
}

struct AnsiCase {
    const char* name;
    Raster picture;
    TerminalColours colours;
    std::string expected;
    GlyphRamp ramp = MarkedRamp();
};

class AnsiDocuments : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiDocuments, ExactBytes) {
    const AnsiCase& c = GetParam();
    EXPECT_EQ(Ansi(c.picture, c.colours, c.ramp), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnsiDocuments,
    testing::Values(
        // One sequence per run of equal pixels, the reset closing every line, LF line ends.
        AnsiCase{"true_colour_runs",
                 Rows({{kBlack, kBlack, kWhite, kRed}, {kRed, kRed, kRed, kRed}}),
                 TerminalColours::Full,
                 "\x1b[38;2;0;0;0m##\x1b[38;2;255;255;255m.\x1b[38;2;255;0;0mo\x1b[0m\n"
                 "\x1b[38;2;255;0;0moooo\x1b[0m\n"},
        // A colour carried over from the line above is set again: each line stands alone.
        AnsiCase{"palette_runs", Rows({{kNavy, kNavy, kWhite}, {kWhite, kWhite, kWhite}}),
                 TerminalColours::Xterm256,
                 "\x1b[38;5;18moo\x1b[38;5;231m.\x1b[0m\n"
                 "\x1b[38;5;231m...\x1b[0m\n"},
        // Two different pixels with one palette entry share one sequence; the characters still
        // follow each pixel's own lightness.
        AnsiCase{
            "palette_merges_neighbours", Rows({{MakePixel(0, 0, 255), MakePixel(0, 0, 240), kRed}}),
            TerminalColours::Xterm256, "\x1b[38;5;21mGI\x1b[38;5;196mG\x1b[0m\n", DistinctRamp()},
        AnsiCase{"no_colour_is_bare_text", Rows({{kBlack, kWhite}, {kWhite, kBlack}}),
                 TerminalColours::None, "#.\n.#\n"},
        // Rows without columns are empty lines with no sequence to undo; no rows, no bytes.
        AnsiCase{"empty_rows", Raster(0, 2), TerminalColours::Full, "\n\n"},
        AnsiCase{"no_rows", Raster(3, 0), TerminalColours::Full, ""}),
    CaseName<AnsiCase>);

TEST(TextDocument, OneCharacterPerPixelAndLf) {
    const Raster picture = Rows({{kBlack, kRed, kWhite}, {kWhite, kWhite, kBlack}});
    const std::string text =
        Written([&](std::FILE* f) { WriteText(f, RampCellLines(picture, MarkedRamp(), false)); });
    EXPECT_EQ(text, "#o.\n..#\n");
    EXPECT_EQ(text, Ansi(picture, TerminalColours::None));
}

// The ramp's characters are printable by construction, but a terminal obeys control characters
// and may misread bytes above 127: the writers show '?' instead, and no byte of the ramp can end
// or start a sequence.
TEST(TerminalDocuments, NonPrintableRampCharactersBecomeQuestionMarks) {
    GlyphRamp ramp = MarkedRamp();
    ramp[63] = '\x1b';
    ramp[0] = '\x7f';
    ramp[59] = static_cast<char>(0xC3);  // the lead byte of a UTF-8 sequence
    const Raster picture = Rows({{kBlack, kWhite, MakePixel(0, 0, 40)}});
    EXPECT_EQ(Written([&](std::FILE* f) { WriteText(f, RampCellLines(picture, ramp, false)); }),
              "???\n");
    EXPECT_EQ(Ansi(picture, TerminalColours::Full, ramp),
              "\x1b[38;2;0;0;0m?\x1b[38;2;255;255;255m?\x1b[38;2;0;0;40m?\x1b[0m\n");
}

// Exact palette entries for corners of the cube, greys on and between the grey ramp's levels,
// and the ties, which go to the lower index.
TEST(Xterm256, NearestEntries) {
    struct Case {
        std::uint8_t r, g, b;
        int index;
    };
    const Case cases[] = {
        {0, 0, 0, 16},        {255, 255, 255, 231}, {255, 0, 0, 196},  {0, 255, 0, 46},
        {0, 0, 255, 21},      {255, 255, 0, 226},   {0, 255, 255, 51}, {255, 0, 255, 201},
        {95, 135, 175, 67},   {250, 10, 10, 196},   {8, 8, 8, 232},    {238, 238, 238, 255},
        {128, 128, 128, 244}, {100, 100, 100, 241}, {47, 47, 47, 236}, {115, 115, 115, 243},
        {115, 0, 0, 52},    // 115 lies midway between 95 and 135: the lower level
        {13, 13, 13, 232},  // midway between greys 8 and 18
        {4, 4, 4, 16},      // as near black as grey 8: the lower index
        {255, 255, 250, 231}, {48, 255, 255, 87},  // just past midway between 0 and 95: the upper
                                                   // level
        {47, 255, 255, 51},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestXterm256(MakePixel(c.r, c.g, c.b)), c.index)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Against a search of the whole palette (16-255) on a grid of colours: every fifth level, and
// both sides of every midway point between two of the cube's levels (48 is nearer 95 than 0).
TEST(Xterm256, AgreesWithAFullSearch) {
    std::vector<int> channel;
    for (int v = 0; v < 256; v += 5) channel.push_back(v);
    for (int v : {47, 48, 114, 116, 154, 156, 194, 196, 234, 236}) channel.push_back(v);
    std::vector<std::array<int, 3>> palette;
    const int levels[] = {0, 95, 135, 175, 215, 255};
    for (int r : levels)
        for (int g : levels)
            for (int b : levels) palette.push_back({r, g, b});
    for (int k = 0; k < 24; ++k) palette.push_back({8 + 10 * k, 8 + 10 * k, 8 + 10 * k});
    for (int r : channel) {
        for (int g : channel) {
            for (int b : channel) {
                int best = 0;
                long bestDistance = -1;
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    const long d = (r - palette[i][0]) * (r - palette[i][0]) +
                                   (g - palette[i][1]) * (g - palette[i][1]) +
                                   (b - palette[i][2]) * (b - palette[i][2]);
                    if (bestDistance < 0 || d < bestDistance) {
                        bestDistance = d;
                        best = 16 + static_cast<int>(i);
                    }
                }
                const auto p = MakePixel(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(b));
                ASSERT_EQ(NearestXterm256(p), best) << r << "," << g << "," << b;
            }
        }
    }
}

TEST(TerminalDocuments, WriteErrorsRaiseIoErrorNamingTheFile) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const Raster picture = Rows({{kBlack, kWhite}});
    try {
        WriteAnsi(full, RampCellLines(picture, MarkedRamp(), true), TerminalColours::Full,
                  "pic.ans");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Detail().path, "pic.ans");
    }
    EXPECT_THROW(WriteText(full, RampCellLines(picture, MarkedRamp(), false)), IoError);
    std::fclose(full);
}

}  // namespace
}  // namespace tessaro
