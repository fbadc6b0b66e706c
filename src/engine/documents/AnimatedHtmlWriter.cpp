// The animated page: every distinct row of a line stored once, shown and hidden by CSS keyframes.
//
// Measured in Chromium and Firefox: each line is a grid whose rows all lie in its one cell, each
// hidden unless its keyframes make it visible; step-end holds each keyframe's value until the
// next one, so a row shows exactly during its frames. The rows of the first frame are visible by
// their class, which is what a browser without animation, or one asked to reduce motion (where
// the animation is switched off), shows.
#include <cinttypes>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "base/Saturating.h"
#include "engine/Documents.h"
#include "engine/documents/CellLineWriting.h"
#include "engine/documents/HtmlWriter.h"
#include "engine/documents/RowVariants.h"
#include "engine/documents/SpillFile.h"

namespace tessaro {
namespace {

// What each stored row adds around its cells: its variant's tags, and its keyframes, which are at
// most a start and an end per span plus the two ends of the cycle, and the rule naming them.
constexpr std::uint64_t kRowTagBytes = 40;         // <div class="k4294967295 f"></div>
constexpr std::uint64_t kKeyframeBytes = 32;       // 100.000000%{visibility:visible}
constexpr std::uint64_t kKeyframesRuleBytes = 72;  // @keyframes kN{}.l>.kN{animation-name:kN}
constexpr std::uint64_t kLineTagBytes = 21;        // <div class=l></div> CR LF
constexpr std::uint64_t kPageFrameBytes = 4096;    // head, style and closing lines

// The moment `at` of a cycle of `total` milliseconds as a CSS percentage, to a millionth of a
// percent (a millisecond of a cycle of 27 hours), without trailing zeros. Whole numbers only: the
// text does not depend on the C locale's decimal point.
// A cycle's milliseconds times 10^8 can pass 64 bits.
__extension__ typedef unsigned __int128 WideProduct;

std::string PercentOf(std::uint64_t at, std::uint64_t total) {
    const auto millionths = static_cast<std::uint64_t>(WideProduct{at} * 100'000'000u / total);
    std::string text = Format("%" PRIu64, millionths / 1'000'000u);
    std::uint64_t fraction = millionths % 1'000'000u;
    if (fraction != 0) {
        int digits = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += Format(".%0*" PRIu64, digits, fraction);
    }
    return text + "%";
}

// When a frame starts, from the start of the cycle, and how long the cycle is.
struct Timing {
    std::vector<std::uint64_t> starts;
    std::uint64_t total = 0;

    void Add(std::uint32_t durationMs) {
        starts.push_back(total);
        total += durationMs == 0 ? 1 : durationMs;
    }
    std::uint32_t Frames() const { return static_cast<std::uint32_t>(starts.size()); }
};

std::string Visibility(const std::string& percent, bool visible) {
    return percent + (visible ? "{visibility:visible}" : "{visibility:hidden}");
}

// The keyframes of a row shown during `shown`: its state at the start, at each change and at the
// end. The end is needed though the value there would hold anyway: a finite animation fills
// forwards with the 100% keyframe, which must be the last frame's.
std::string KeyframesOf(const ShownFrames& shown, const Timing& timing) {
    const std::uint32_t frames = timing.Frames();
    std::string steps = Visibility("0%", shown.front().first == 0);
    for (const FrameSpan& span : shown) {
        if (span.first > 0)
            steps += Visibility(PercentOf(timing.starts[span.first], timing.total), true);
        if (span.end < frames)
            steps += Visibility(PercentOf(timing.starts[span.end], timing.total), false);
    }
    return steps + Visibility("100%", shown.back().end == frames);
}

// Rows shown in the same frames share one animation: a line's variants never do (one row shows
// at a time), but rows that stay while the picture moves elsewhere all do.
struct Patterns {
    std::vector<std::uint32_t> ofVariant;
    // A variant that shows each pattern, the first to.
    std::vector<std::uint32_t> example;
};

Patterns PatternsOf(const RowVariants& variants) {
    Patterns patterns;
    std::map<ShownFrames, std::uint32_t> ids;
    patterns.ofVariant.reserve(variants.Count());
    for (std::uint32_t v = 0; v < variants.Count(); ++v) {
        const auto [at, isNew] =
            ids.emplace(variants.Shown(v), static_cast<std::uint32_t>(ids.size()));
        if (isNew) patterns.example.push_back(v);
        patterns.ofVariant.push_back(at->second);
    }
    return patterns;
}

// The page's animation rules: lines as grids of rows in one cell, each row's animation, its pause
// under the pointer and its absence where motion is to be reduced. The names are set by a
// selector as specific as the one that sets the animation, else the shorthand would win.
void WriteAnimationStyle(DocumentStream& stream, const RowVariants& variants,
                         const Patterns& patterns, const Timing& timing, std::uint32_t plays) {
    const std::string count = plays == 0 ? "infinite" : std::to_string(plays);
    stream.Line(
        Format("<style type=\"text/css\">code{display:inline-grid}.l{display:grid}"
               ".l>div{grid-area:1/1;visibility:hidden;animation:%" PRIu64 "ms step-end %s both}"
               ".l>.f{visibility:visible}code:hover .l>div{animation-play-state:paused}"
               "@media (prefers-reduced-motion:reduce){.l>div{animation:none!important}}",
               timing.total, count.c_str()));
    for (std::uint32_t p = 0; p < patterns.example.size(); ++p) {
        const std::string name = "k" + std::to_string(p);
        stream.Line("@keyframes " + name + "{" +
                    KeyframesOf(variants.Shown(patterns.example[p]), timing) + "}.l>." + name +
                    "{animation-name:" + name + "}");
    }
    stream.Line("</style>");
}

void WriteAnimatedLines(DocumentStream& stream, const RowVariants& variants,
                        const Patterns& patterns, const std::vector<SpillPlace>& places,
                        SpillFile& spill, int lines) {
    for (int y = 0; y < lines; ++y) {
        std::string& line = stream.Pending();
        line += "<div class=l>";
        for (const std::uint32_t v : variants.OfLine(y)) {
            line += "<div class=\"k" + std::to_string(patterns.ofVariant[v]);
            line += variants.Shown(v).front().first == 0 ? " f\">" : "\">";
            spill.ReadInto(places[v], line);
            line += "</div>";
        }
        line += "</div>";
        stream.EndLine();
    }
}

// Every character the rows show, each once.
class ShownCharacters {
  public:
    void Add(const Cell* cells, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) glyphs_.insert(cells[i].glyph);
    }
    CellGrid AsLine() const {
        CellGrid line(static_cast<int>(glyphs_.size()), 1);
        int x = 0;
        for (const char32_t glyph : glyphs_) line.At(x++, 0).glyph = glyph;
        return line;
    }

  private:
    std::set<char32_t> glyphs_;
};

}  // namespace

std::uint64_t AnimatedPageBytesAtMost(int columns, int lines, std::uint64_t frames,
                                      const HtmlPage& page) {
    // Every line of every frame a row of its own, each cell a run of its own: nothing larger can
    // be written, so a page under this bound is never cut short.
    const auto cells = static_cast<std::uint64_t>(columns);
    const std::uint64_t row =
        SaturatingSum(SaturatingProduct(cells, HtmlCellRoom(page.style.has_value())),
                      kRowTagBytes + 4 * kKeyframeBytes + kKeyframesRuleBytes);
    const std::uint64_t rows = SaturatingProduct(static_cast<std::uint64_t>(lines), frames);
    return SaturatingSum(
        SaturatingSum(SaturatingProduct(rows, row),
                      SaturatingProduct(static_cast<std::uint64_t>(lines), kLineTagBytes)),
        kPageFrameBytes);
}

void RequireAnimatedPageFits(int columns, int lines, std::uint64_t frames,
                             const AnimatedPage& animated) {
    const std::uint64_t cells = SaturatingProduct(
        SaturatingProduct(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(lines)),
        frames);
    if (cells > animated.cellLimit)
        throw ResourceError(ResourceError::kText,
                            {ErrorReason::CellBudgetOver, {}, 0, {}, cells, animated.cellLimit});
    const std::uint64_t bytes = AnimatedPageBytesAtMost(columns, lines, frames, animated.page);
    if (bytes > kMaxAnimatedPageBytes)
        throw ResourceError(ResourceError::kText,
                            {ErrorReason::PageBudgetOver, {}, 0, {}, bytes, kMaxAnimatedPageBytes});
}

void WriteAnimatedHtml(std::FILE* out, CellFrames& frames, const AnimatedPage& animated,
                       const std::string& name) {
    CellFrame frame = frames.Next();
    if (frame.cells == nullptr) throw std::invalid_argument("an animated page needs a frame");
    const int columns = frame.cells->Columns();
    const int lines = frame.cells->Lines();
    RequireAnimatedPageFits(columns, lines, std::max<std::uint64_t>(animated.framesAnnounced, 1),
                            animated);
    const bool styled = animated.page.style.has_value();
    try {
        RowVariants variants(lines, animated.storeRowsOnce);
        SpillFile spill;
        std::vector<SpillPlace> places;
        Timing timing;
        std::vector<Cell> scratch(static_cast<std::size_t>(columns));
        std::string row;
        ShownCharacters shown;
        for (; frame.cells != nullptr; frame = frames.Next()) {
            if (frame.cells->Columns() != columns || frame.cells->Lines() != lines)
                throw std::invalid_argument("the frames of an animated page differ in size");
            const std::uint32_t index = timing.Frames();
            if (index >= animated.framesAnnounced)
                RequireAnimatedPageFits(columns, lines, std::uint64_t{index} + 1, animated);
            timing.Add(frame.durationMs);
            for (int y = 0; y < lines; ++y) {
                row.clear();
                const Cell* cells = frame.cells->LineCells(y, scratch.data());
                AppendHtmlLine(cells, scratch.size(), styled, row);
                if (!variants.Add(y, index, row).isNew) continue;
                places.push_back(spill.Append(row));
                if (animated.beforeWriting) shown.Add(cells, scratch.size());
            }
        }
        const Patterns patterns = PatternsOf(variants);
        HtmlPage page = animated.page;
        if (animated.beforeWriting) animated.beforeWriting(page, shown.AsLine());
        DocumentStream stream(out, name);
        WriteHtmlOpening(stream, page, [&](DocumentStream& head) {
            WriteAnimationStyle(head, variants, patterns, timing, animated.plays);
        });
        WriteAnimatedLines(stream, variants, patterns, places, spill, lines);
        WriteHtmlClosing(stream);
        stream.Flush();
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
