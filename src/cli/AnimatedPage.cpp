/*
 * Turns a moving picture into an HTML page by pulling frames one at a time through a chain: the
 * animation samples a frame, LookFrames makes cells of it, and WriteAnimatedHtml asks for the
 * next. Requests that cannot be such a page are turned down before the input is opened, and a
 * picture that does not move right after. What the writer needs besides the frames (style, plays,
 * frame count, cell limit, the font callback) is gathered before it starts.
 */
#include "cli/AnimatedPage.h"

#include <variant>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {
namespace {

// How each frame is sampled: as the run's stills are (the symbols' sub-samples, the ramps' one
// average or centre pixel a cell), so that a frame and the same picture still are matched alike.
FrameSampling SamplingOf(const RunDescription& run, const RunResources& resources) {
    // With no grid set here, the ramps take the centre pixel.
    FrameSampling sampling{run.shape, std::nullopt, nullptr, PixelAreas::Exact};
    if (run.look == Look::Symbols) {
        sampling.areas = resources.symbols->grid;
        sampling.cellsHeld = SymbolLines::HeldBytes;
    } else if (run.sampling == Sampling::Area) {
        // One area a cell, which gives the average of the whole cell.
        sampling.areas = SubsampleGrid{1, 1};
    }
    return sampling;
}

// The frames as the run's look makes cells of them, one frame held at a time.
class LookFrames final : public CellFrames {
  public:
    // Only references are kept, so all four arguments must outlive this object.
    LookFrames(Animation& animation, const RampGetter& ramp, const RunDescription& run,
               const RunResources& resources)
        : animation_(animation), ramp_(ramp), run_(run), resources_(resources) {}

    CellFrame Next() override {
        // An empty CellFrame tells the reader that the frames are over. Otherwise the result
        // points into cells_ and holds only until the next call, which overwrites it.
        if (!animation_.Next(frame_)) return {};
        switch (run_.look) {
            case Look::Symbols:
                cells_ = MatchSymbols(frame_.pixels, *resources_.symbols, SymbolStyleOf(run_));
                return {&std::get<CellGrid>(cells_), frame_.durationMs};
            case Look::RampCells:
                cells_ = RampCells(frame_.pixels, ramp_(), RampStyleOf(run_));
                return {&std::get<CellGrid>(cells_), frame_.durationMs};
            case Look::SeedRamp:
                break;
        }
        // emplace destroys the previous frame's lines before it builds the new ones.
        cells_.emplace<RampCellLines>(frame_.pixels, ramp_(), IsColoured(run_.mode));
        return {&std::get<RampCellLines>(cells_), frame_.durationMs};
    }

  private:
    Animation& animation_;
    const RampGetter& ramp_;
    const RunDescription& run_;
    const RunResources& resources_;
    SampledFrame frame_;
    std::variant<std::monostate, CellGrid, RampCellLines> cells_;
};

}  // namespace

std::optional<Converted> WriteAnimatedPageIfMoving(const std::string& input, const Target& target,
                                                   const RampGetter& ramp,
                                                   const RunDescription& run,
                                                   const RunResources& resources) {
    // A name without an extension, such as "clip", is turned down here too.
    if (run.format != OutputFormat::Html || run.frame || input == "-" || ExtensionOf(input).empty())
        return std::nullopt;
    Animation animation(PictureSource::FromPath(input), SamplingOf(run, resources), run.budget,
                        kConverterRules);
    if (!animation.Moves()) return std::nullopt;
    LookFrames frames(animation, ramp, run, resources);
    AnimatedPage animated;
    if (run.look != Look::SeedRamp) animated.page = StyledPageOf(run);
    animated.plays = run.plays.value_or(animation.Plays());
    animated.framesAnnounced = animation.Timeline().Frames();
    animated.cellLimit = run.budget.cells;
    Converted converted;
    // The fonts are made once the frames are known: they carry every character any frame shows.
    if (animated.page.style && resources.pageFonts)
        animated.beforeWriting = [&](HtmlPage& page, const CellLines& shown) {
            // This runs inside WriteAnimatedHtml and reaches resources and converted by reference,
            // so it must not be kept beyond this function.
            const PageFontSource& source = *resources.pageFonts;
            page.style->fonts = std::make_shared<const PageFonts>(PageFontsFor(
                shown, [&source] { return source.Text(); }, source.cache));
            converted.fontNotEmbedded = NotEmbedded(*page.style->fonts);
        };
    if (target.toStdout) {
        WriteAnimatedHtml(resources.out, frames, animated);
        return converted;
    }
    // An exception while writing skips Commit, and `written` is set only once Commit has returned.
    AtomicFile file(target.path);
    WriteAnimatedHtml(file.Stream(), frames, animated, target.path);
    file.Commit();
    converted.written = AbsolutePath(target.path);
    return converted;
}

}  // namespace tessaro::cli
