#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/Clamp.h"
#include "base/Error.h"
#include "base/Lightness.h"
#include "base/Saturating.h"
#include "engine/PaletteStep.h"
#include "engine/Palette.h"
#include "engine/Symbols.h"
#include "engine/Cells.h"
#include "engine/symbols/Dither.h"

namespace tessaro {
namespace {

constexpr int kN = kMaskBits;
// How many of the symbols nearest to the cell's own split are weighed exactly.
constexpr int kCandidates = 6;
// Below this spread of its ink a symbol counts as flat (the space); scores closer than this count
// as equal.
constexpr double kFlatInk = 1e-6;

struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
};

Colour ColourOf(Pixel p) {
    return {RedOf(p), GreenOf(p), BlueOf(p)};
}

int Distance(const Colour& a, const Colour& b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return kChannelWeights[0] * dr * dr + kChannelWeights[1] * dg * dg +
           kChannelWeights[2] * db * db;
}

struct Samples {
    std::array<Colour, kN> at;
    Colour total;  // sums of each channel
};

void Gather(const Raster& s, int column, int line, Samples& x) {
    x.total = {};
    for (int y = 0; y < kSymbolGrid.y; ++y) {
        const Pixel* row = s.Row(line * kSymbolGrid.y + y) + column * kSymbolGrid.x;
        for (int i = 0; i < kSymbolGrid.x; ++i) {
            const Colour c = ColourOf(row[i]);
            x.at[static_cast<std::size_t>(y * kSymbolGrid.x + i)] = c;
            x.total.r += c.r;
            x.total.g += c.g;
            x.total.b += c.b;
        }
    }
}

void SetBit(CoverageMask& mask, int i) {
    mask.words[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
}

// Calls visit(i) for every sub-sample the mask inks.
template <typename Visit>
void ForEachInked(const CoverageMask& mask, Visit&& visit) {
    for (int w = 0; w < 2; ++w) {
        std::uint64_t bits = mask.words[static_cast<std::size_t>(w)];
        while (bits != 0) {
            visit(w * 64 + __builtin_ctzll(bits));
            bits &= bits - 1;
        }
    }
}

Colour Mean(const Colour& sum, int count) {
    if (count <= 0) return {};
    return {(sum.r + count / 2) / count, (sum.g + count / 2) / count, (sum.b + count / 2) / count};
}

Colour SumInked(const Samples& x, const CoverageMask& mask) {
    Colour s;
    ForEachInked(mask, [&](int i) {
        const Colour& c = x.at[static_cast<std::size_t>(i)];
        s.r += c.r;
        s.g += c.g;
        s.b += c.b;
    });
    return s;
}

Colour Minus(const Colour& a, const Colour& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}

// The sub-samples nearer to `far` than to `near`, after a few rounds of moving each centre to
// the mean of its own. `fixedNear` keeps `near` where it is (the backdrop).
CoverageMask Split(const Samples& x, Colour near, Colour far, bool fixedNear) {
    CoverageMask mask;
    for (int round = 0; round < 3; ++round) {
        CoverageMask next;
        Colour farSum;
        int farCount = 0;
        // Distance(c, far) < Distance(c, near) is linear in c, since the squares of c cancel:
        // 2·Σ w·c·(near − far) < Σ w·(near² − far²). Three products per sub-sample, not six,
        // and the same integers.
        const int kr = 2 * kChannelWeights[0] * (near.r - far.r);
        const int kg = 2 * kChannelWeights[1] * (near.g - far.g);
        const int kb = 2 * kChannelWeights[2] * (near.b - far.b);
        const int bound = Distance(near, Colour{}) - Distance(far, Colour{});
        for (int i = 0; i < kN; ++i) {
            const Colour& c = x.at[static_cast<std::size_t>(i)];
            if (kr * c.r + kg * c.g + kb * c.b < bound) {
                SetBit(next, i);
                farSum.r += c.r;
                farSum.g += c.g;
                farSum.b += c.b;
                ++farCount;
            }
        }
        if (next == mask && round > 0) break;
        mask = next;
        if (farCount == 0 || farCount == kN) break;
        far = Mean(farSum, farCount);
        if (!fixedNear) near = Mean(Minus(x.total, farSum), kN - farCount);
    }
    return mask;
}

int FarthestFrom(const Samples& x, const Colour& from) {
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < kN; ++i) {
        const int d = Distance(x.at[static_cast<std::size_t>(i)], from);
        if (d > bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The few symbols from `first` on whose masks differ least from `split`; with `eitherWay` a
// mask's complement counts as the mask (its colours swap).
class Candidates {
  public:
    Candidates(const SymbolTable& table, const CoverageMask& split, bool eitherWay, int first = 0) {
        const auto count = static_cast<int>(table.symbols.size());
        for (int s = first; s < count; ++s) {
            int d = table.symbols[static_cast<std::size_t>(s)].mask.Differences(split);
            if (eitherWay) d = std::min(d, kN - d);
            Offer(s, d);
        }
    }
    int Size() const { return size_; }
    int operator[](int k) const { return index_[static_cast<std::size_t>(k)]; }

  private:
    void Offer(int symbol, int score) {
        if (size_ == kCandidates && score >= score_[kCandidates - 1]) return;
        int k = size_ < kCandidates ? size_++ : kCandidates - 1;
        while (k > 0 && score_[static_cast<std::size_t>(k - 1)] > score) {
            score_[static_cast<std::size_t>(k)] = score_[static_cast<std::size_t>(k - 1)];
            index_[static_cast<std::size_t>(k)] = index_[static_cast<std::size_t>(k - 1)];
            --k;
        }
        score_[static_cast<std::size_t>(k)] = score;
        index_[static_cast<std::size_t>(k)] = symbol;
    }

    std::array<int, kCandidates> index_{};
    std::array<int, kCandidates> score_{};
    int size_ = 0;
};

struct Fit {
    int symbol = 0;
    int inked = 0;  // sub-samples the symbol inks
    Colour foreground;
    Colour background;
};

double WeightedSquares(const Colour& sum, int count) {
    if (count == 0) return 0;
    return (kChannelWeights[0] * static_cast<double>(sum.r) * sum.r +
            kChannelWeights[1] * static_cast<double>(sum.g) * sum.g +
            kChannelWeights[2] * static_cast<double>(sum.b) * sum.b) /
           count;
}

// Both colours free: the error is Σ|x|² − |S₁|²/n₁ − |S₀|²/n₀, so the best symbol has the
// largest |S₁|²/n₁ + |S₀|²/n₀.
// The symbols weighed are those from `first` on. `explained`, when given, is set to the squared
// error the fit removes beyond the cell's mean, or to −1 when there is no symbol to weigh.
Fit FitTwoColours(const Samples& x, const SymbolTable& table, int first = 0,
                  double* explained = nullptr) {
    const int a = FarthestFrom(x, Mean(x.total, kN));
    const int b = FarthestFrom(x, x.at[static_cast<std::size_t>(a)]);
    const CoverageMask split =
        Split(x, x.at[static_cast<std::size_t>(a)], x.at[static_cast<std::size_t>(b)], false);
    const Candidates candidates(table, split, true, first);
    Fit best;
    double bestScore = -1;
    for (int k = 0; k < candidates.Size(); ++k) {
        const CoverageMask& mask = table.symbols[static_cast<std::size_t>(candidates[k])].mask;
        const int inked = mask.Count();
        const Colour in = SumInked(x, mask);
        const Colour out = Minus(x.total, in);
        const double score = WeightedSquares(in, inked) + WeightedSquares(out, kN - inked);
        if (score > bestScore) {
            bestScore = score;
            best = {candidates[k], inked, Mean(in, inked), Mean(out, kN - inked)};
        }
    }
    if (best.inked == 0) best.foreground = best.background;
    if (best.inked == kN) best.background = best.foreground;
    if (explained)
        *explained = candidates.Size() == 0 ? -1 : bestScore - WeightedSquares(x.total, kN);
    return best;
}

// Symbols that ink parts of sub-samples (the ASCII glyphs' smoothed strokes): sub-sample i is
// drawn g + a_i·(f − g), a_i the ink in [0, 1]. For each channel the best f − g is the slope
// cov(a, x) / var(a), which explains cov(a, x)² / var(a) of the cell's squared error; the symbol
// explaining most, weighted by channel, wins. Each glyph's own sums are taken once, so a cell
// costs three dot products per glyph.
class InkMatcher {
  public:
    explicit InkMatcher(const SymbolTable& table) : table_(table) {
        for (int s = 0; s < table.graded; ++s) {
            const SubsampleInk& ink = table.symbols[static_cast<std::size_t>(s)].ink;
            int sum = 0;
            int squares = 0;
            std::array<std::int16_t, kN>& wide = inks_.emplace_back();
            for (int i = 0; i < kN; ++i) {
                const std::uint8_t v = ink[static_cast<std::size_t>(i)];
                wide[static_cast<std::size_t>(i)] = v;
                sum += v;
                squares += v * v;
            }
            sums_.push_back(sum);
            spreads_.push_back(squares - static_cast<double>(sum) * sum / kN);
        }
    }

    // The best fit of the graded symbols, or `fit` (a geometric symbol's, which explains
    // `explained`, −1 for none) when none explains more.
    Fit Improve(const Samples& x, const Fit& fit, double explained) {
        for (int i = 0; i < kN; ++i) {
            const Colour& c = x.at[static_cast<std::size_t>(i)];
            planes_[0][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(c.r);
            planes_[1][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(c.g);
            planes_[2][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(c.b);
        }
        const double total[3] = {static_cast<double>(x.total.r), static_cast<double>(x.total.g),
                                 static_cast<double>(x.total.b)};
        int best = -1;
        double bestCovariance[3] = {};
        for (int s = 0; s < table_.graded; ++s) {
            const double spread = spreads_[static_cast<std::size_t>(s)];
            // A flat symbol (the space) explains nothing, and draws the cell's mean.
            double covariance[3] = {0, 0, 0};
            double score = 0;
            if (spread > kFlatInk) {
                int dots[3];
                Dot3(inks_[static_cast<std::size_t>(s)], dots);
                for (int c = 0; c < 3; ++c) {
                    covariance[c] = dots[c] - sums_[static_cast<std::size_t>(s)] * total[c] / kN;
                    score += kChannelWeights[c] * covariance[c] * covariance[c] / spread;
                }
            }
            // A geometric symbol keeps a tie, and rounding must not let a symbol that explains
            // nothing displace a flat cell.
            if (score <= explained + kFlatInk) continue;
            explained = score;
            best = s;
            std::copy(covariance, covariance + 3, bestCovariance);
        }
        if (best < 0) return fit;
        const auto b = static_cast<std::size_t>(best);
        double ink[3];
        double ground[3];
        for (int c = 0; c < 3; ++c) {
            // Per unit of ink, 0 … 255.
            const double slope = spreads_[b] > kFlatInk ? bestCovariance[c] / spreads_[b] : 0;
            ground[c] = (total[c] - slope * sums_[b]) / kN;
            ink[c] = ground[c] + slope * 255;
        }
        return {best, table_.symbols[b].mask.Count(), Rounded(ink), Rounded(ground)};
    }

  private:
    // The glyph's ink against each channel of the cell. 16-bit lanes on both sides let the
    // compiler multiply and add eight sub-samples at a time (each product is at most 255²); the
    // sums are exact, as before.
    void Dot3(const std::array<std::int16_t, kN>& ink, int* dots) const {
        int r = 0;
        int g = 0;
        int b = 0;
        for (std::size_t i = 0; i < kN; ++i) {
            r += ink[i] * planes_[0][i];
            g += ink[i] * planes_[1][i];
            b += ink[i] * planes_[2][i];
        }
        dots[0] = r;
        dots[1] = g;
        dots[2] = b;
    }
    static Colour Rounded(const double* v) {
        auto channel = [](double c) { return ClampToByte(c); };
        return {channel(v[0]), channel(v[1]), channel(v[2])};
    }

    const SymbolTable& table_;
    std::vector<int> sums_;
    std::vector<double> spreads_;
    std::vector<std::array<std::int16_t, kN>> inks_;  // each graded glyph's ink, 0 … 255
    std::array<std::array<std::int16_t, kN>, 3> planes_{};
};

// The background fixed: error Σ_in |x − f|² + Σ_out |x − bg|².
Fit FitForeground(const Samples& x, const SymbolTable& table, const Colour& backdrop) {
    const int far = FarthestFrom(x, backdrop);
    const CoverageMask split = Split(x, backdrop, x.at[static_cast<std::size_t>(far)], true);
    const Candidates candidates(table, split, false);
    std::array<int, kN> toBackdrop{};
    int allToBackdrop = 0;
    for (int i = 0; i < kN; ++i) {
        toBackdrop[static_cast<std::size_t>(i)] =
            Distance(x.at[static_cast<std::size_t>(i)], backdrop);
        allToBackdrop += toBackdrop[static_cast<std::size_t>(i)];
    }
    Fit best;
    double bestError = -1;
    for (int k = 0; k < candidates.Size(); ++k) {
        const CoverageMask& mask = table.symbols[static_cast<std::size_t>(candidates[k])].mask;
        const int inked = mask.Count();
        const Colour in = SumInked(x, mask);
        double squares = 0;
        double inToBackdrop = 0;
        ForEachInked(mask, [&](int i) {
            const Colour& c = x.at[static_cast<std::size_t>(i)];
            squares += Distance(c, {});
            inToBackdrop += toBackdrop[static_cast<std::size_t>(i)];
        });
        const double error = squares - WeightedSquares(in, inked) + allToBackdrop - inToBackdrop;
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = {candidates[k], inked, inked > 0 ? Mean(in, inked) : backdrop, backdrop};
        }
    }
    return best;
}

// Tone alone, ink f on background g, in one of two ways.
// - Shape (keepTone false): the least squares against the two colours the cell is drawn in,
//   Σ_in (y − f)² + Σ_out (y − g)², which inks the sub-samples nearer to f than to g. Each cell
//   shows where the picture is light and where dark, to the sub-sample, and a flat area stays
//   flat; a grey between f and g goes to the nearer of the two, so tone is lost for outline.
// - Tone (keepTone, for dithering, which must know what each cell shows on average): a symbol is
//   weighed by how well its shape follows the cell's own light and dark, −2·(f − g)·Σ_in (y − ȳ),
//   and by how near its mean tone comes to the cell's, N·(t − shown)². The first term leaves out
//   the symbol's own spread, which would push a flat area to the extremes, full or empty,
//   whatever its grey; so a flat area takes the symbol of its tone.
// Either way a cell in a symbol's own shape and colours takes that symbol alone. Every symbol is
// weighed: the sums over a mask come from one table of row sums per cell.
class ToneMatcher {
  public:
    ToneMatcher(const SymbolTable& table, const DefaultColours& colours, bool keepTone)
        : ink_(Tone(ColourOf(colours.ink))),
          ground_(Tone(ColourOf(colours.background))),
          keepTone_(keepTone) {
        for (const Symbol& s : table.symbols) {
            std::array<std::uint8_t, kMaskRows> rows{};
            for (int y = 0; y < kMaskRows; ++y) rows[static_cast<std::size_t>(y)] = s.mask.Row(y);
            rows_.push_back(rows);
            counts_.push_back(s.mask.Count());
        }
    }

    static int Tone(const Colour& c) {
        return kChannelWeights[0] * c.r + kChannelWeights[1] * c.g + kChannelWeights[2] * c.b;
    }
    // The tone range between the two default colours, for the dithering's step.
    int Range() const { return std::abs(ink_ - ground_); }

    // The best symbol for the cell with `shift` added to every sub-sample's tone; sets `shown`
    // to the mean tone that symbol draws and `wanted` to the cell's shifted mean.
    int Match(const Samples& x, double shift, double& wanted, double& shown) {
        int total = 0;
        for (int y = 0; y < kMaskRows; ++y) {
            int* sums = rowSums_[static_cast<std::size_t>(y)].data();
            sums[0] = 0;
            for (unsigned v = 1; v < 256; ++v) {
                const int i = y * kSymbolGrid.x + __builtin_ctz(v);
                sums[v] = sums[v & (v - 1)] + Tone(x.at[static_cast<std::size_t>(i)]);
            }
            total += sums[255];
        }
        const double mean = static_cast<double>(total) / kN;
        wanted = mean + shift;
        const double f = ink_;
        const double g = ground_;
        int best = 0;
        double bestError = 0;
        for (std::size_t s = 0; s < rows_.size(); ++s) {
            int sum = 0;
            for (int y = 0; y < kMaskRows; ++y)
                sum += rowSums_[static_cast<std::size_t>(y)][rows_[s][static_cast<std::size_t>(y)]];
            const int n = counts_[s];
            const double error = keepTone_ ? ToneError(f, g, n, sum, mean, wanted)
                                           : (f - g) * (n * (f + g) - 2.0 * sum);
            if (s == 0 || error < bestError) {
                best = static_cast<int>(s);
                bestError = error;
            }
        }
        shown = g + (f - g) * counts_[static_cast<std::size_t>(best)] / kN;
        return best;
    }

  private:
    static double ToneError(double f, double g, int n, int sum, double mean, double wanted) {
        const double tone = g + (f - g) * n / kN;
        return -2 * (f - g) * (sum - n * mean) + kN * (wanted - tone) * (wanted - tone);
    }

    int ink_;
    int ground_;
    bool keepTone_;
    std::vector<std::array<std::uint8_t, kMaskRows>> rows_;
    std::vector<int> counts_;
    std::array<std::array<int, 256>, kMaskRows> rowSums_{};
};

Pixel PixelOf(const Colour& c) {
    return MakePixel(static_cast<std::uint8_t>(ClampToByte(c.r)),
                     static_cast<std::uint8_t>(ClampToByte(c.g)),
                     static_cast<std::uint8_t>(ClampToByte(c.b)));
}

Pixel Quantise(const Colour& c, const double* offset, TerminalColours palette) {
    return NearestInPalette(MakePixel(static_cast<std::uint8_t>(ClampToByte(c.r + offset[0])),
                                      static_cast<std::uint8_t>(ClampToByte(c.g + offset[1])),
                                      static_cast<std::uint8_t>(ClampToByte(c.b + offset[2]))),
                            palette);
}

}  // namespace

// The matching state of one picture: what dithering carries from cell to cell and line to line,
// and the cells so far.
class SymbolLines::Matcher {
  public:
    Matcher(const SymbolTable& table, const SymbolStyle& style, int columns, int lines)
        : table_(table),
          style_(style),
          colours_(DefaultColoursOn(style.backdrop)),
          tone_(table, colours_, style.dither != Dither::None),
          ink_(table),
          grid_(columns, lines),
          errors_(grid_.Columns(), 3) {}

    // Lines are matched in order, top first: diffusion carries each line's error to the next.
    void MatchLine(const Raster& subsamples, int line) {
        if (table_.symbols.empty()) return;
        errors_.StartLine(line);
        const bool forward = style_.dither != Dither::Diffusion || errors_.LeftToRight();
        for (int k = 0; k < grid_.Columns(); ++k) {
            const int column = forward ? k : grid_.Columns() - 1 - k;
            Gather(subsamples, column, line, samples_);
            if (style_.monochrome)
                MatchTone(column, line);
            else
                MatchColour(column, line);
        }
    }

    int Lines() const { return grid_.Lines(); }
    CellGrid Take() { return std::move(grid_); }

  private:
    void MatchTone(int column, int line) {
        double shift = 0;
        if (style_.dither == Dither::Ordered)
            shift = OrderedOffset(column, line) * tone_.Range() / 8;
        else if (style_.dither == Dither::Diffusion)
            shift = errors_.At(column)[0];
        double wanted = 0;
        double shown = 0;
        const int s = tone_.Match(samples_, shift, wanted, shown);
        grid_.At(column, line).glyph = table_.symbols[static_cast<std::size_t>(s)].code;
        if (style_.dither == Dither::Diffusion) {
            const double left[3] = {wanted - shown, 0, 0};
            errors_.Spread(column, left);
        }
    }

    void MatchColour(int column, int line) {
        const Colour backdrop = ColourOf(colours_.background);
        const Fit fit =
            style_.foregroundOnly ? FitForeground(samples_, table_, backdrop) : FitBothColours();
        Cell& cell = grid_.At(column, line);
        cell.glyph = table_.symbols[static_cast<std::size_t>(fit.symbol)].code;
        cell.foregroundSet = true;
        cell.backgroundSet = !style_.foregroundOnly;
        if (style_.palette == TerminalColours::Full) {
            cell.foreground = PixelOf(fit.foreground);
            cell.background = PixelOf(fit.background);
        } else {
            Quantised(fit, column, line, cell);
        }
        if (!cell.backgroundSet) cell.background = kBlack;
    }

    Fit FitBothColours() {
        if (table_.graded == 0) return FitTwoColours(samples_, table_);
        double explained = 0;
        const Fit shaped = FitTwoColours(samples_, table_, table_.graded, &explained);
        return ink_.Improve(samples_, shaped, explained);
    }

    void Quantised(const Fit& fit, int column, int line, Cell& cell) {
        double offset[3] = {0, 0, 0};
        if (style_.dither == Dither::Ordered) {
            offset[0] = offset[1] = offset[2] =
                OrderedOffset(column, line) * PaletteStep(style_.palette);
        } else if (style_.dither == Dither::Diffusion) {
            const double* e = errors_.At(column);
            std::copy(e, e + 3, offset);
        }
        cell.foreground = Quantise(fit.foreground, offset, style_.palette);
        cell.background = cell.backgroundSet ? Quantise(fit.background, offset, style_.palette)
                                             : colours_.background;
        if (style_.dither != Dither::Diffusion) return;
        // What the cell should have shown on average, against what it shows.
        const double n1 = fit.inked;
        const double n0 = kN - fit.inked;
        const Colour f = ColourOf(cell.foreground);
        const Colour g = ColourOf(cell.background);
        const double left[3] = {
            (n1 * fit.foreground.r + n0 * fit.background.r - n1 * f.r - n0 * g.r) / kN + offset[0],
            (n1 * fit.foreground.g + n0 * fit.background.g - n1 * f.g - n0 * g.g) / kN + offset[1],
            (n1 * fit.foreground.b + n0 * fit.background.b - n1 * f.b - n0 * g.b) / kN + offset[2]};
        errors_.Spread(column, left);
    }

    const SymbolTable& table_;
    SymbolStyle style_;
    DefaultColours colours_;
    ToneMatcher tone_;
    InkMatcher ink_;
    CellGrid grid_;
    DiffusionErrors errors_;
    Samples samples_;
};

DefaultColours DefaultColoursOn(Backdrop backdrop) {
    if (backdrop == Backdrop::Dark) return {MakePixel(204, 204, 204), MakePixel(24, 24, 24)};
    return {kBlack, kWhite};
}

SymbolLines::SymbolLines(const SymbolTable& table, const SymbolStyle& style)
    : table_(table), style_(style) {}

SymbolLines::~SymbolLines() = default;

std::uint64_t SymbolLines::HeldBytes(std::uint64_t columns, std::uint64_t lines) {
    const std::uint64_t cells = SaturatingProduct(SaturatingProduct(columns, lines), sizeof(Cell));
    // DiffusionErrors: two lines of three channels, a cell beyond each end.
    const std::uint64_t errors =
        SaturatingProduct(SaturatingSum(columns, 2), 2 * 3 * sizeof(double));
    return SaturatingSum(cells, errors);
}

void SymbolLines::MatchUpTo(const Raster& subsamples, std::uint64_t finalRows) {
    try {
        if (!matcher_) {
            matcher_ = std::make_unique<Matcher>(table_, style_, subsamples.Width() / kSymbolGrid.x,
                                                 subsamples.Height() / kSymbolGrid.y);
        }
        while (matched_ < matcher_->Lines() &&
               static_cast<std::uint64_t>(matched_ + 1) * kSymbolGrid.y <= finalRows) {
            matcher_->MatchLine(subsamples, matched_++);
        }
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

CellGrid SymbolLines::Finish(const Raster& subsamples) {
    MatchUpTo(subsamples, static_cast<std::uint64_t>(subsamples.Height()));
    return matcher_->Take();
}

CellGrid MatchSymbols(const Raster& subsamples, const SymbolTable& table,
                      const SymbolStyle& style) {
    return SymbolLines(table, style).Finish(subsamples);
}

}  // namespace tessaro
