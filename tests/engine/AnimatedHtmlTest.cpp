// The animated page: each line's distinct rows stored once, keyframes from the frames' durations,
// the number of plays, and the limits checked before the frames are made.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Documents.h"
#include "engine/documents/RowVariants.h"

namespace tessaro {
namespace {

using test::Written;

constexpr Pixel kRed = MakePixel(0xd0, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 0xa0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 0xd0);

// Frames of two cells a line, each line one run in one glyph and two colours.
CellGrid Frame(const std::vector<std::pair<Pixel, Pixel>>& lines, char32_t glyph = U'\u2580') {
    CellGrid grid(2, static_cast<int>(lines.size()));
    for (int y = 0; y < grid.Lines(); ++y)
        for (int x = 0; x < 2; ++x)
            grid.At(x, y) = {glyph, lines[y].first, lines[y].second, true, true};
    return grid;
}

// Three frames of three lines: line 1 red, red, blue; line 2 red, green, red (its first row comes
// back in the third frame); line 3 the same in all three.
std::vector<CellGrid> ThreeFrames() {
    return {Frame({{kRed, kBlue}, {kRed, kRed}, {kBlue, kBlue}}),
            Frame({{kRed, kBlue}, {kGreen, kRed}, {kBlue, kBlue}}),
            Frame({{kBlue, kBlue}, {kRed, kRed}, {kBlue, kBlue}})};
}

// Hands out held frames and counts how many were asked for.
class HeldFrames final : public CellFrames {
  public:
    HeldFrames(std::vector<CellGrid> grids, std::vector<std::uint32_t> durations)
        : grids_(std::move(grids)), durations_(std::move(durations)) {}

    CellFrame Next() override {
        ++asked;
        if (next_ == grids_.size()) return {};
        const std::size_t i = next_++;
        return {&grids_[i], durations_[i]};
    }

    int asked = 0;

  private:
    std::vector<CellGrid> grids_;
    std::vector<std::uint32_t> durations_;
    std::size_t next_ = 0;
};

AnimatedPage Styled(std::uint32_t plays) {
    AnimatedPage animated;
    animated.page = StyledPage{{SymbolSetName::Block}, Backdrop::Light};
    animated.plays = plays;
    animated.framesAnnounced = 3;
    return animated;
}

std::string PageOf(HeldFrames& frames, const AnimatedPage& animated) {
    return Written([&](std::FILE* f) { WriteAnimatedHtml(f, frames, animated); });
}

// The lines between two markers of a page, each without its CR LF.
std::vector<std::string> LinesBetween(const std::string& page, const std::string& from,
                                      const std::string& to) {
    std::vector<std::string> lines;
    std::size_t at = page.find(from + "\r\n");
    EXPECT_NE(at, std::string::npos) << from;
    at += from.size() + 2;
    for (std::size_t end; (end = page.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = page.substr(at, end - at);
        if (line == to) break;
        lines.push_back(line);
    }
    return lines;
}

const std::string kRedOnBlue =
    "<span style=\"color:#D00000;background:#0000D0\">\u2580\u2580</span>";
const std::string kBlueOnBlue =
    "<span style=\"color:#0000D0;background:#0000D0\">\u2580\u2580</span>";
const std::string kRedOnRed =
    "<span style=\"color:#D00000;background:#D00000\">\u2580\u2580</span>";
const std::string kGreenOnRed =
    "<span style=\"color:#00A000;background:#D00000\">\u2580\u2580</span>";

// Durations 100, 200 and 700 ms put the frames' starts at 0%, 10% and 30% of a 1 s cycle. Each
// line keeps one row per distinct content, the first frame's rows marked visible; rows shown in
// the same frames share their keyframes; every keyframe list ends at 100% with the last frame.
TEST(AnimatedHtml, EachDistinctRowOnceWithKeyframesFromTheDurations) {
    HeldFrames frames(ThreeFrames(), {100, 200, 700});
    const std::string page = PageOf(frames, Styled(0));

    // Variants are numbered as first seen, line by line within a frame; so are the patterns.
    EXPECT_EQ(LinesBetween(page, "<code>", "</code>"),
              (std::vector<std::string>{
                  "<div class=l><div class=\"k0 f\">" + kRedOnBlue + "</div><div class=\"k4\">" +
                      kBlueOnBlue + "</div></div>",
                  "<div class=l><div class=\"k1 f\">" + kRedOnRed + "</div><div class=\"k3\">" +
                      kGreenOnRed + "</div></div>",
                  "<div class=l><div class=\"k2 f\">" + kBlueOnBlue + "</div></div>"}));
    const std::vector<std::string> style = LinesBetween(page, "<head>", "</head>");
    ASSERT_EQ(style.size(), 9u);
    EXPECT_EQ(style[2],
              "<style type=\"text/css\">code{display:inline-grid}.l{display:grid}"
              ".l>div{grid-area:1/1;visibility:hidden;animation:1000ms step-end infinite both}"
              ".l>.f{visibility:visible}code:hover .l>div{animation-play-state:paused}"
              "@media (prefers-reduced-motion:reduce){.l>div{animation:none!important}}");
    EXPECT_EQ(style[3],
              "@keyframes k0{0%{visibility:visible}30%{visibility:hidden}"
              "100%{visibility:hidden}}.l>.k0{animation-name:k0}");
    EXPECT_EQ(style[4],
              "@keyframes k1{0%{visibility:visible}10%{visibility:hidden}30%{visibility:visible}"
              "100%{visibility:visible}}.l>.k1{animation-name:k1}");
    EXPECT_EQ(style[5],
              "@keyframes k2{0%{visibility:visible}100%{visibility:visible}}"
              ".l>.k2{animation-name:k2}");
    EXPECT_EQ(style[6],
              "@keyframes k3{0%{visibility:hidden}10%{visibility:visible}30%{visibility:hidden}"
              "100%{visibility:hidden}}.l>.k3{animation-name:k3}");
    EXPECT_EQ(style[7],
              "@keyframes k4{0%{visibility:hidden}30%{visibility:visible}"
              "100%{visibility:visible}}.l>.k4{animation-name:k4}");
    EXPECT_EQ(style[8], "</style>");
    EXPECT_EQ(page.find("http"), page.find("http://www.w3.org/TR/html4/strict.dtd"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// How often the file plays becomes the iteration count; percentages of cycles that do not divide
// evenly keep six decimals and drop trailing zeros.
TEST(AnimatedHtml, PlaysAndPercentages) {
    struct Case {
        std::uint32_t plays;
        std::vector<std::uint32_t> durations;
        std::string animation;
        std::string firstChange;
    };
    for (const Case& c : {
             Case{0, {100, 100, 100}, "300ms step-end infinite both", "33.333333%"},
             Case{1, {100, 100, 100}, "300ms step-end 1 both", "33.333333%"},
             Case{65536, {40, 40, 20}, "100ms step-end 65536 both", "40%"},
             Case{3, {1, 2, 7}, "10ms step-end 3 both", "10%"},
             // A frame of no time still takes a millisecond: the cycle is never empty.
             Case{2, {0, 0, 1}, "3ms step-end 2 both", "33.333333%"},
             Case{1, {125, 100000, 1}, "100126ms step-end 1 both", "0.124842%"},
         }) {
        HeldFrames frames(ThreeFrames(), c.durations);
        const std::string page = PageOf(frames, Styled(c.plays));
        EXPECT_NE(page.find("animation:" + c.animation + "}"), std::string::npos) << c.animation;
        EXPECT_NE(page.find("@keyframes k1{0%{visibility:visible}" + c.firstChange +
                            "{visibility:hidden}"),
                  std::string::npos)
            << c.firstChange;
    }
}

// A page of the seed's ramp (no style) gets a head for its animation alone, and its rows are the
// ramp page's font tags.
TEST(AnimatedHtml, RampPageHasOnlyTheAnimationInItsHead) {
    HeldFrames frames({Frame({{kRed, kBlack}}, U'&'), Frame({{kBlue, kBlack}}, U'&')}, {50, 50});
    AnimatedPage animated;
    animated.plays = 2;
    const std::string page = PageOf(frames, animated);
    const std::vector<std::string> head = LinesBetween(page, "<head>", "</head>");
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[0], "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    EXPECT_EQ(head[1].rfind("<style type=\"text/css\">code{display:inline-grid}", 0), 0u);
    EXPECT_EQ(LinesBetween(page, "<code>", "</code>"),
              (std::vector<std::string>{"<div class=l><div class=\"k0 f\"><font "
                                        "color=\"#D00000\">&amp;&amp;</font></div><div "
                                        "class=\"k1\"><font color=\"#0000D0\">&amp;&amp;</font>"
                                        "</div></div>"}));
}

// A styled page's fonts are made for every character the frames show, after the last frame and
// before the head is written: the hook sees each character once and what it sets reaches the head.
TEST(AnimatedHtml, HookSeesEveryCharacterOnceBeforeTheHead) {
    HeldFrames frames({Frame({{kRed, kBlack}, {kRed, kBlack}}, U'a'),
                       Frame({{kRed, kBlack}, {kBlue, kBlack}}, U'\u2584'),
                       Frame({{kRed, kBlack}, {kRed, kBlack}}, U'a')},
                      {50, 50, 50});
    AnimatedPage animated;
    std::u32string seen;
    animated.beforeWriting = [&](HtmlPage& page, const CellLines& shown) {
        std::vector<Cell> scratch(static_cast<std::size_t>(shown.Columns()));
        ASSERT_EQ(shown.Lines(), 1);
        const Cell* cells = shown.LineCells(0, scratch.data());
        for (int x = 0; x < shown.Columns(); ++x) seen += cells[x].glyph;
        page.style = StyledPage{{SymbolSetName::Braille}, Backdrop::Dark};
    };
    const std::string page = PageOf(frames, animated);
    EXPECT_EQ(seen, U"a\u2584");
    EXPECT_NE(page.find("\"DejaVu Sans\""), std::string::npos);
}

// Without sharing (to measure what it saves) every line of every frame is a row of its own.
TEST(AnimatedHtml, WithoutSharingEveryLineOfEveryFrameIsStored) {
    HeldFrames frames(ThreeFrames(), {100, 100, 100});
    AnimatedPage animated = Styled(0);
    animated.storeRowsOnce = false;
    const std::string page = PageOf(frames, animated);
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = page.find("<div class=\"k", at)) != std::string::npos; ++at)
        ++rows;
    EXPECT_EQ(rows, 9u);
}

// Limits: the cells of every frame against the cell limit and the page's largest size against
// 512 MiB, before the frames are made.
TEST(AnimatedHtml, RefusedBeforeTheFramesAreMadeWhenOverALimit) {
    struct Case {
        const char* name;
        std::uint64_t announced;
        std::uint64_t cellLimit;
        ErrorReason reason;  // Unspecified: written
        int asked;           // frames asked for before the refusal
    };
    // 3 frames of 2 × 3 cells: 18 cells.
    for (const Case& c : {
             Case{"exactly the cell limit", 3, 18, ErrorReason::Unspecified, 4},
             Case{"one frame over the cell limit, announced", 4, 18, ErrorReason::CellBudgetOver,
                  1},
             Case{"announced too few: the fourth is counted as it comes", 2, 12,
                  ErrorReason::CellBudgetOver, 3},
             Case{"a page over 512 MiB", 1u << 30, UINT64_MAX, ErrorReason::PageBudgetOver, 1},
         }) {
        HeldFrames frames(ThreeFrames(), {100, 100, 100});
        AnimatedPage animated = Styled(0);
        animated.framesAnnounced = c.announced;
        animated.cellLimit = c.cellLimit;
        std::string written;
        ErrorReason reason = ErrorReason::Unspecified;
        try {
            written = PageOf(frames, animated);
        } catch (const ResourceError& e) {
            reason = e.Reason();
        }
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(frames.asked, c.asked) << c.name;
        EXPECT_EQ(written.empty(), c.reason != ErrorReason::Unspecified) << c.name;
    }
}

TEST(AnimatedHtml, PageBoundHoldsTheLargestPageAndSaturates) {
    // Every cell a run of its own and every row distinct: what the bound must hold.
    std::vector<CellGrid> grids;
    for (int f = 0; f < 4; ++f) {
        CellGrid grid(5, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                const auto level = static_cast<std::uint8_t>(f * 50 + y * 10 + x);
                grid.At(x, y) = {U'"', MakePixel(level, 0, 0), MakePixel(0, level, 0), true, true};
            }
        grids.push_back(std::move(grid));
    }
    HeldFrames frames(std::move(grids), {20, 20, 20, 20});
    const AnimatedPage animated = Styled(0);
    const std::string page = PageOf(frames, animated);
    EXPECT_LE(page.size(), AnimatedPageBytesAtMost(5, 2, 4, animated.page));
    EXPECT_EQ(AnimatedPageBytesAtMost(1 << 30, 1 << 30, UINT64_MAX, animated.page), UINT64_MAX);
}

TEST(AnimatedHtml, FramesOfAnotherSizeOrNoneAreTheCallersFault) {
    HeldFrames none({}, {});
    EXPECT_THROW(PageOf(none, Styled(0)), std::invalid_argument);
    HeldFrames mixed({Frame({{kRed, kRed}}), Frame({{kRed, kRed}, {kRed, kRed}})}, {20, 20});
    EXPECT_THROW(PageOf(mixed, Styled(0)), std::invalid_argument);
}

// A row seen again lengthens its span when it follows at once and opens a new one after a gap;
// rows are told apart per line, and without sharing each is new.
TEST(RowVariants, SpansPerLineAndSharing) {
    RowVariants shared(2);
    EXPECT_EQ(shared.Add(0, 0, "a").variant, 0u);
    EXPECT_EQ(shared.Add(1, 0, "a").variant, 1u);  // the same bytes in another line
    EXPECT_FALSE(shared.Add(0, 1, "a").isNew);
    EXPECT_TRUE(shared.Add(0, 2, "ab").isNew);
    EXPECT_EQ(shared.Add(0, 3, "a").variant, 0u);
    EXPECT_EQ(shared.Shown(0), (ShownFrames{{0, 2}, {3, 4}}));
    EXPECT_EQ(shared.Shown(2), (ShownFrames{{2, 3}}));
    EXPECT_EQ(shared.OfLine(0), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(shared.LineOf(1), 1);
    // Bytes that differ only past the first eight, or only in length, are other rows.
    EXPECT_TRUE(shared.Add(1, 1, std::string("aaaaaaaaX")).isNew);
    EXPECT_TRUE(shared.Add(1, 2, std::string("aaaaaaaaY")).isNew);
    EXPECT_TRUE(shared.Add(1, 3, std::string("a\0", 2)).isNew);

    RowVariants apart(1, false);
    apart.Add(0, 0, "a");
    EXPECT_TRUE(apart.Add(0, 1, "a").isNew);
    EXPECT_EQ(apart.Count(), 2u);
}

}  // namespace
}  // namespace tessaro
