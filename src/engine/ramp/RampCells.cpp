/*
 * Draws a picture as characters, one cell per pixel, choosing each glyph from a ramp by the
 * pixel's lightness. RampCellLines fills one line at a time into the caller's buffer and never
 * dithers. RampCells builds the whole grid through RampDither, which can shift the tone, the
 * colour or both before choosing. Its lines must run from the top down, because the error of one
 * line is carried into the next. Undithered glyphs come from the same slot table on both paths.
 */
#include "engine/ramp/RampCells.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Clamp.h"
#include "base/Error.h"
#include "base/Lightness.h"
#include "engine/Palette.h"
#include "engine/PaletteStep.h"

namespace tessaro {
namespace {

// The slot a pixel's lightness points at before it is cut to a whole slot: 64 − 32·(M + m)/255,
// within the ramp.
double ExactSlot(Pixel p) {
    const int r = RedOf(p);
    const int g = GreenOf(p);
    const int b = BlueOf(p);
    const int sum = HslLightnessSum(r, g, b);
    return std::clamp(64.0 - 32.0 * sum / 255.0 - 0.5, 0.0, 63.0);
}

// The level nearest to a slot value.
std::size_t NearestLevel(const std::vector<RampLevel>& levels, double slot) {
    // The search starts from level 0, so levels must not be empty. The strict comparison leaves a
    // tie with the earlier level, and a slot that dithering has pushed outside the ramp takes the
    // nearest end.
    std::size_t best = 0;
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (std::abs(levels[i].slot - slot) < std::abs(levels[best].slot - slot)) best = i;
    return best;
}

// Holds the state of a single pass over one picture. Tone and colour errors are kept apart because
// they have different units: ramp slots for the glyph, channel values for the colour.
class RampDither {
  public:
    RampDither(const Raster& picture, const GlyphRamp& ramp, const RampStyle& style)
        : picture_(picture),
          ramp_(ramp),
          style_(style),
          levels_(RampLevels(ramp)),
          grid_(picture.Width(), picture.Height()),
          tone_(picture.Width(), 1),
          colour_(picture.Width(), 3) {
        // The average distance between neighbouring levels, which scales the ordered pattern: 10
        // distinct characters give 63 / 9 = 7 slots. A ramp of one character would divide by zero,
        // so it gets 0.
        step_ = levels_.size() > 1 ? 63.0 / static_cast<double>(levels_.size() - 1) : 0.0;
    }

    // Can be called once per object, since it moves the grid out. StartLine has to precede a
    // line's cells, as it brings in the errors the line above left for them.
    CellGrid Run() {
        for (int y = 0; y < grid_.Lines(); ++y) {
            tone_.StartLine(y);
            colour_.StartLine(y);
            // Diffusion walks odd lines backwards, so the share handed ahead lands on a cell not
            // yet drawn. The other modes carry nothing between cells and go left to right.
            const bool forward = style_.dither != Dither::Diffusion || tone_.LeftToRight();
            for (int k = 0; k < grid_.Columns(); ++k)
                DrawCell(forward ? k : grid_.Columns() - 1 - k, y);
        }
        return std::move(grid_);
    }

  private:
    void DrawCell(int x, int y) {
        const Pixel p = picture_.At(x, y);
        Cell& cell = grid_.At(x, y);
        cell.glyph = static_cast<unsigned char>(Glyph(p, x, y));
        if (!style_.coloured) return;
        cell.foregroundSet = true;
        cell.foreground = Colour(p, x, y);
    }

    char Glyph(Pixel p, int x, int y) {
        // With fewer than two levels there is nothing to dither between, so the slot table decides
        // directly.
        if (style_.dither == Dither::None || levels_.size() < 2)
            return ramp_[static_cast<std::size_t>(RampSlotOf(p))];
        double slot = ExactSlot(p);
        // With a step of 7, the offset moves the slot by at most about 3.3 either way, so
        // neighbouring cells of a flat area can fall on different levels.
        if (style_.dither == Dither::Ordered) slot += OrderedOffset(x, y) * step_;
        if (style_.dither == Dither::Diffusion) slot += tone_.At(x)[0];
        const RampLevel& level = levels_[NearestLevel(levels_, slot)];
        if (style_.dither == Dither::Diffusion) {
            // The remainder includes the error that came in, so nothing is dropped between cells.
            // A slot of 30.4 shown by the level at 28 leaves 2.4, of which 1.05 goes to the next
            // cell.
            const double left = slot - level.slot;
            tone_.Spread(x, &left);
        }
        return level.glyph;
    }

    Pixel Colour(Pixel p, int x, int y) {
        // These styles use no offsets, so the colour errors are neither read nor fed.
        if (style_.palette == TerminalColours::Full || style_.dither == Dither::None)
            return NearestInPalette(p, style_.palette);
        double offset[3] = {0, 0, 0};
        if (style_.dither == Dither::Ordered) {
            const double step = PaletteStep(style_.palette);
            // One offset serves all three channels, so the pattern shifts them together.
            offset[0] = offset[1] = offset[2] = OrderedOffset(x, y) * step;
        } else {
            std::copy(colour_.At(x), colour_.At(x) + 3, offset);
        }
        // Kept unclamped so that the remainder below counts what the byte range cut off: a wanted
        // red of 270 shown as 255 still passes on 15.
        const double wanted[3] = {RedOf(p) + offset[0], GreenOf(p) + offset[1],
                                  BlueOf(p) + offset[2]};
        const Pixel shown =
            NearestInPalette(MakePixel(static_cast<std::uint8_t>(ClampToByte(wanted[0])),
                                       static_cast<std::uint8_t>(ClampToByte(wanted[1])),
                                       static_cast<std::uint8_t>(ClampToByte(wanted[2]))),
                             style_.palette);
        if (style_.dither == Dither::Diffusion) {
            const double left[3] = {wanted[0] - RedOf(shown), wanted[1] - GreenOf(shown),
                                    wanted[2] - BlueOf(shown)};
            colour_.Spread(x, left);
        }
        return shown;
    }

    // The picture and the ramp are held by reference and must outlive the run.
    const Raster& picture_;
    const GlyphRamp& ramp_;
    RampStyle style_;
    std::vector<RampLevel> levels_;
    double step_ = 0;
    CellGrid grid_;
    DiffusionErrors tone_;
    DiffusionErrors colour_;
};

bool PrintableAscii(char c) {
    return c >= ' ' && c <= '~';
}

}  // namespace

// Replaces unprintable ramp characters with '?' once, so that LineCells needs only a lookup per
// pixel.
RampCellLines::RampCellLines(const Raster& picture, const GlyphRamp& ramp, bool coloured)
    : picture_(picture), coloured_(coloured) {
    static_assert(std::tuple_size_v<decltype(glyphs_)> == GlyphRamp::kSlots);
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i)
        glyphs_[i] = PrintableAscii(ramp[i]) ? ramp[i] : '?';
}

// The caller's scratch must have room for a full line. Both flags and both colours are written for
// each cell, so values left from an earlier line do not show through. The result is scratch
// itself.
const Cell* RampCellLines::LineCells(int line, Cell* scratch) const {
    const auto width = static_cast<std::size_t>(picture_.Width());
    const Pixel* row = picture_.Row(line);
    for (std::size_t x = 0; x < width; ++x) {
        const Pixel p = row[x];
        Cell& cell = scratch[x];
        cell.glyph = static_cast<unsigned char>(glyphs_[static_cast<std::size_t>(RampSlotOf(p))]);
        cell.foreground = coloured_ ? p : kBlack;
        cell.background = kBlack;
        cell.foregroundSet = coloured_;
        cell.backgroundSet = false;
    }
    return scratch;
}

// Keeps each distinct character at the first slot where it appears, in rising slot order: a ramp
// starting "@@##" gives '@' at 0 and '#' at 2. A character that comes back later adds no level.
std::vector<RampLevel> RampLevels(const GlyphRamp& ramp) {
    std::vector<RampLevel> levels;
    for (std::size_t slot = 0; slot < GlyphRamp::kSlots; ++slot) {
        const bool known = std::any_of(levels.begin(), levels.end(),
                                       [&](const RampLevel& l) { return l.glyph == ramp[slot]; });
        if (!known) levels.push_back({ramp[slot], static_cast<int>(slot)});
    }
    return levels;
}

// Running out of memory while the grid or the levels are built reaches the caller as
// ResourceError.
CellGrid RampCells(const Raster& picture, const GlyphRamp& ramp, const RampStyle& style) {
    try {
        return RampDither(picture, ramp, style).Run();
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
