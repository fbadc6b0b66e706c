#include "cli/AnimationPlayerFrames.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "base/Paths.h"
#include "cli/AnimationPlayer.h"
#include "cli/ResolveRun.h"

namespace tessaro::cli {

namespace {

// The ramps draw one value per cell, as a still's ramp does.
constexpr SubsampleGrid kOneAveragePerCell{1, 1};

bool PlaysHere(const std::string& input, const RunDescription& run, const RunResources& resources) {
    if (run.format != OutputFormat::Ansi || run.frame || input == "-") return false;
    // Pictures converted side by side would draw over each other.
    if (run.inputs.size() > 1 && run.jobs.value_or(0) != 1) return false;
    const int fd = ::fileno(resources.out);
    return fd >= 0 && ::isatty(fd) == 1;
}

// A picture the timeline cannot read is left to the still's door, which words its fault as it
// always has.
bool Moves(const PictureSource& source, const RunDescription& run) {
    try {
        return ReadAnimationTimeline(source, run.budget, kConverterRules).Moves();
    } catch (...) {
        return false;
    }
}

// The picture must fit the window for the relative moves to find its cells again: a wider one
// would wrap, a taller one would scroll its top away. A shape fitted to the terminal follows it.
RasterShape PlayShape(const RunDescription& run, int columns, int rows) {
    if (run.shapeFitsTerminal) return FitToWindow(run.shape, columns, rows);
    RasterShape shape = run.shape;
    const int lines = std::max(1, rows - 1);
    shape.width = std::min(shape.width, columns);
    shape.maxLines = shape.maxLines > 0 ? std::min(shape.maxLines, lines) : lines;
    return shape;
}

RasterShape StartShape(const RunDescription& run, int fd) {
    winsize window{};
    if (::ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
        return run.shape;
    return PlayShape(run, window.ws_col, window.ws_row);
}

// The frames of the animation in the run's look, each sampled and matched as a still is.
class LookOfFrames final : public FrameCells {
  public:
    LookOfFrames(const PictureSource& source, const RampGetter& ramp, const RunDescription& run,
                 const RunResources& resources, const RasterShape& shape)
        : source_(source),
          ramp_(ramp),
          run_(run),
          table_(resources.symbols.get()),
          shape_(shape),
          animation_(source_, Sampling(), run.budget, kConverterRules) {}

    std::uint32_t Plays() const { return run_.plays.value_or(animation_.Plays()); }
    TerminalColours Colours() const {
        return run_.look == Look::SeedRamp ? TerminalColoursOf(run_) : run_.palette;
    }

    std::uint64_t Frames() const override { return animation_.Timeline().Frames(); }

    bool Next(bool draw, CellGrid& cells, std::chrono::milliseconds& duration) override {
        if (!draw) {
            const auto skipped = animation_.Skip();
            if (!skipped) return false;
            duration = std::chrono::milliseconds(*skipped);
        } else {
            SampledFrame frame;
            if (!animation_.Next(frame)) return false;
            duration = std::chrono::milliseconds(frame.durationMs);
            cells = CellsOf(frame.pixels);
        }
        ++composited_;
        ++delivered_;
        return true;
    }

    // Whether any frame came, over every play so far.
    bool AnyDelivered() const { return delivered_ > 0; }

    void Restart() override {
        animation_.Rewind();
        composited_ = 0;
    }

    // The frames so far are composited again, unsampled, to reach the one at hand at the new size.
    void Refit(int columns, int rows) override {
        shape_ = PlayShape(run_, columns, rows);
        Animation refitted(source_, Sampling(), run_.budget, kConverterRules);
        for (std::uint64_t i = 0; i < composited_; ++i) refitted.Skip();
        animation_ = std::move(refitted);
    }

  private:
    FrameSampling Sampling() const {
        FrameSampling sampling;
        sampling.shape = shape_;
        if (run_.look == Look::Symbols) {
            sampling.areas = table_->grid;
            sampling.cellsHeld = SymbolLines::HeldBytes;
            sampling.stillAreas =
                run_.sampling == Sampling::Area ? PixelAreas::Exact : PixelAreas::OfReducedDecode;
        } else if (run_.sampling == Sampling::Area) {
            sampling.areas = kOneAveragePerCell;
        }
        return sampling;
    }

    CellGrid CellsOf(const Raster& picture) const {
        switch (run_.look) {
            case Look::Symbols:
                return MatchSymbols(picture, *table_, SymbolStyleOf(run_));
            case Look::RampCells:
                return RampCells(picture, ramp_(), RampStyleOf(run_));
            case Look::SeedRamp:
                break;
        }
        const RampCellLines lines(picture, ramp_(), IsColoured(run_.mode));
        CellGrid grid(lines.Columns(), lines.Lines());
        for (int y = 0; y < lines.Lines(); ++y) {
            const Cell* line = lines.LineCells(y, &grid.At(0, y));
            if (line != &grid.At(0, y)) std::copy_n(line, lines.Columns(), &grid.At(0, y));
        }
        return grid;
    }

    PictureSource source_;
    const RampGetter& ramp_;
    const RunDescription& run_;
    const SymbolTable* table_;
    RasterShape shape_;
    Animation animation_;
    std::uint64_t composited_ = 0;
    std::uint64_t delivered_ = 0;
};

}  // namespace

std::optional<Converted> PlayIfItMoves(const std::string& input, const RampGetter& ramp,
                                       const RunDescription& run, const RunResources& resources) {
    if (!PlaysHere(input, run, resources) || ExtensionOf(input).empty()) return std::nullopt;
    const PictureSource source = PictureSource::FromPath(input);
    if (!Moves(source, run)) return std::nullopt;
    const int fd = ::fileno(resources.out);
    std::fflush(resources.out);  // what stdio holds comes before the picture
    LookOfFrames frames(source, ramp, run, resources, StartShape(run, fd));
    Converted converted;
    try {
        PlayAnimation(fd, frames, {.plays = frames.Plays(), .colours = frames.Colours()});
    } catch (const DecodeError& e) {
        // The player has left the terminal as it found it, below what was shown.
        if (!frames.AnyDelivered()) throw;
        converted.playedInPart = e;
    }
    return converted;
}

}  // namespace tessaro::cli
