#pragma once
// The symbol styles as the engine's users see them: the symbol sets and their shapes, the font
// sources of the ascii set's shapes and their cache, how a style draws (backdrop, dithering,
// palette), and the matching of a sub-sampled picture to styled cells. The cells themselves
// (CellGrid) are the cell model's. The computed shapes, the dithering's arithmetic and the
// palettes' colours are the engine's insides (engine/symbols/, engine/Palette.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Cells.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"

namespace tessaro {

class CellGrid;         // the cell model's
class CellGlyphSource;  // below

// The families of symbols a symbol style may draw with.
enum class SymbolSetName {
    Ascii,    // the printable ASCII characters, their shapes drawn from a monospace font
    Block,    // the space, the full block, halves, quarters and eighths that fall on the grid
    Quad,     // the sixteen 2 × 2 quadrant patterns
    Sextant,  // the sixty-four 2 × 3 sextant patterns (Unicode 13)
    Octant,   // the 256 2 × 4 octant patterns (Unicode 16; 26 of them older characters)
    Braille,  // the 256 braille patterns of 2 × 4 dots
};
inline constexpr std::size_t kSymbolSetCount = 6;

// A choice of sets, one bit per SymbolSetName.
class SymbolSets {
  public:
    SymbolSets() = default;
    SymbolSets(std::initializer_list<SymbolSetName> names) {
        for (SymbolSetName n : names) Add(n);
    }
    void Add(SymbolSetName n) { bits_ |= Bit(n); }
    bool Has(SymbolSetName n) const { return (bits_ & Bit(n)) != 0; }
    bool Empty() const { return bits_ == 0; }
    // Whether every symbol of the chosen sets is ASCII (only `ascii` is).
    bool AsciiOnly() const { return bits_ == Bit(SymbolSetName::Ascii); }

    friend bool operator==(const SymbolSets&, const SymbolSets&) = default;

  private:
    static unsigned Bit(SymbolSetName n) { return 1u << static_cast<unsigned>(n); }
    unsigned bits_ = 0;
};

// "ascii", "block", "quad", "sextant", "octant", "braille"; nothing for any other name.
std::optional<SymbolSetName> SymbolSetFromName(std::string_view name);
std::string_view NameOf(SymbolSetName set);

// Every set is matched on this grid of sub-samples per cell: 8 columns give the halves, quarters
// and eighths across, 12 rows the halves and quarters down, the sextants' thirds (4 rows) and
// the octants' and braille dots' quarters (3 rows).
inline constexpr SubsampleGrid kSymbolGrid{8, 12};
inline constexpr int kMaskRows = 12;
inline constexpr int kMaskBits = 96;

// Which sub-samples of a cell a symbol inks: bit (y · 8 + x) for sub-sample (x, y), so that byte y
// of the mask is row y.
struct CoverageMask {
    std::array<std::uint64_t, 2> words{};

    void Set(int x, int y) {
        const int bit = y * kSymbolGrid.x + x;
        words[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
    }
    bool Test(int x, int y) const {
        const int bit = y * kSymbolGrid.x + x;
        return ((words[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1u) != 0;
    }
    std::uint8_t Row(int y) const {
        const int bit = y * kSymbolGrid.x;
        return static_cast<std::uint8_t>(words[static_cast<std::size_t>(bit / 64)] >> (bit % 64));
    }
    int Count() const { return __builtin_popcountll(words[0]) + __builtin_popcountll(words[1]); }
    int Differences(const CoverageMask& other) const {
        return __builtin_popcountll(words[0] ^ other.words[0]) +
               __builtin_popcountll(words[1] ^ other.words[1]);
    }

    friend bool operator==(const CoverageMask&, const CoverageMask&) = default;
};

// How much of each sub-sample a symbol inks, 0 to 255, at index y · 8 + x.
using SubsampleInk = std::array<std::uint8_t, kMaskBits>;

struct Symbol {
    char32_t code = U' ';
    CoverageMask mask;
    // The share of each sub-sample the symbol inks as it is drawn: an ASCII glyph's smoothed
    // strokes cover parts of sub-samples; a geometric symbol inks its mask wholly.
    SubsampleInk ink{};
};

// The symbols one style chooses from, each shape once: where two symbols ink the same
// sub-samples (the quadrant set's halves are the block set's), the first set's symbol stays.
// Sets come in the order ascii, block, quad, sextant, octant, braille.
struct SymbolTable {
    std::vector<Symbol> symbols;
    // How many symbols, at the start of the table, ink parts of sub-samples (the ascii set's
    // smoothed glyphs), so that matching weighs their ink rather than their mask.
    int graded = 0;
    SubsampleGrid grid = kSymbolGrid;
};

// The table for the chosen sets. glyphs draws the ASCII shapes and is used only when the ascii
// set is chosen (it may be null otherwise); its errors (no font) pass through.
SymbolTable BuildSymbolTable(SymbolSets sets, CellGlyphSource* glyphs);

// ---- The symbols' geometry ----
// The shapes of the geometric symbols, written once and read both ways: the matcher goes from a
// shape to its code point, the window's preview (and any drawing of cells) from a code point to
// its shape. Nothing here depends on how finely the matcher samples a cell: a shape is given on
// its own geometry's grid of equal parts, and each reader derives what it needs from that, the
// matcher its mask of sub-samples (SymbolSet.h), the preview its rectangles and dots.

// How the parts a symbol inks are drawn.
enum class PartStroke : std::uint8_t {
    Fill,  // each inked part wholly: the block elements, quadrants, sextants and octants
    Dot,   // a round dot in the middle of each inked part: the braille patterns
};

// The most parts a geometry's grid may have: one bit each in SymbolParts::parts.
inline constexpr int kMaxParts = 64;

// A symbol's shape: the parts of a grid of columns × rows equal parts that it inks.
struct SymbolParts {
    int columns = 1;
    int rows = 1;
    PartStroke stroke = PartStroke::Fill;
    // How much of an inked part is ink, 0 to 255: 255 wholly; the shades less, evenly spread.
    std::uint8_t ink = 255;
    // Bit k for part (k % columns, k / columns): the parts are read as text is, left to right
    // and top to bottom.
    std::uint64_t parts = 0;

    bool Inks(int column, int row) const { return (parts >> (row * columns + column) & 1u) != 0; }

    friend bool operator==(const SymbolParts&, const SymbolParts&) = default;
};

// A rectangle of whole parts, [left, right) × [top, bottom) on the shape's grid: the cell's
// fraction left / columns to right / columns across, top / rows to bottom / rows down.
struct PartRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const PartRectangle&, const PartRectangle&) = default;
};

// The inked parts of a shape as rectangles, for a reader that draws them: for Fill, each
// horizontal run of parts, runs of equal extent in neighbouring rows joined (a block element is
// one rectangle, a sextant at most three); for Dot, one rectangle per dot, the part it sits
// in the middle of. Top to bottom, then left to right.
std::vector<PartRectangle> RectanglesOf(const SymbolParts& shape);

// One symbol of a geometry: its code point, the parts it inks and how much ink each holds.
struct GeometrySymbol {
    char32_t code = U' ';
    std::uint64_t parts = 0;
    std::uint8_t ink = 255;
};

// The symbols drawn on one grid of parts. A geometry that a symbol set draws from is named as the
// set is ("block", "quad", "sextant", "octant", "braille") and lists its symbols in the order the
// set offers them to the matcher, each shape once; the others ("eighths", "shade") are the rest of
// the block elements, which documents may hold (from a ramp's characters) and which no set
// matches with.
struct SymbolGeometry {
    std::string_view name;
    int columns = 1;
    int rows = 1;
    PartStroke stroke = PartStroke::Fill;
    std::span<const GeometrySymbol> symbols;

    // Shape → code point: the symbol of this geometry that inks exactly these parts with this
    // ink; nothing for a shape on another grid.
    std::optional<char32_t> CodeOf(const SymbolParts& shape) const;
    // Code point → shape, for a symbol of this geometry.
    std::optional<SymbolParts> PartsOf(char32_t code) const;
    SymbolParts ShapeAt(std::size_t index) const;
};

// Every geometry, those of the symbol sets first.
std::span<const SymbolGeometry> SymbolGeometries();

// The geometry of that name; null for a name no geometry has (as "ascii", drawn from a font).
const SymbolGeometry* GeometryNamed(std::string_view name);

// The shape of any geometric symbol: a block element (U+2580 to U+259F), an eighths block of
// U+1FB82 to U+1FB8B, a quadrant, a sextant, an octant (U+1CD00 to U+1CDE5 and the six quarter
// blocks of U+1CEA0 to U+1CEAB and U+1FBE6, U+1FBE7 that octants share) or a braille pattern, or
// the space (no parts, as every set has it); nothing for any other character.
std::optional<SymbolParts> SymbolPartsOf(char32_t code);

// ---- The ascii set's shapes, from a font ----

// The shapes of the printable ASCII characters, for the ascii symbol set: how much of each
// sub-sample of a character cell each inks, the character standing on the cell's baseline.
class CellGlyphSource {
  public:
    virtual ~CellGlyphSource() = default;

    // Character c is 32..126.
    virtual SubsampleInk Cover(char c) = 0;
    // The font file the shapes come from, once the first Cover has opened it; "" when unknown.
    virtual std::string FontFile() const { return {}; }
    // What decided that it is this file (see GlyphSource::Choice).
    virtual std::optional<FontChoice> Choice() const { return FontChoice{}; }
};

// The cell shapes of the monospace font a terminal and the styled pages show (fontconfig's
// "DejaVu Sans Mono", else its "monospace"), measured where a styled page draws them: in its
// cell (PageCell in engine/Documents.h) drawn three times as large, 24 × 48 pixels with the
// baseline 36 below the top, the font scaled (not to whole pixels per em) so that its advance is
// exactly the cell's width, and rendered by FreeType unhinted with smoothing: 3 × 4 pixels per
// sub-sample. Ink beyond the cell is not counted. The font is opened at the first Cover and held until destruction. Raises
// Error (ErrorReason::NoFont) when fontconfig offers no font file, or one that cannot be read.
class FontconfigCellGlyphSource : public CellGlyphSource {
  public:
    FontconfigCellGlyphSource();
    ~FontconfigCellGlyphSource() override;
    FontconfigCellGlyphSource(const FontconfigCellGlyphSource&) = delete;
    FontconfigCellGlyphSource& operator=(const FontconfigCellGlyphSource&) = delete;

    SubsampleInk Cover(char c) override;
    std::string FontFile() const override;
    // Fontconfig's inputs to its matches (FontconfigChoice).
    std::optional<FontChoice> Choice() const override;

  private:
    struct Font;
    std::unique_ptr<Font> font_;
};

// The ascii symbols' cell coverage, measured once per font file and program version. Asking
// fontconfig for the monospace font and FreeType for 95 glyphs costs some 20 ms, as long as
// decoding a large photo at 80 columns; the coverage is kept in cacheFile (the layout of
// GlyphCache.h, one line of 192 digits per character) and read from there while the font file it
// names is unchanged, so is what chose that file (the source's Choice) and the version is the
// same. Otherwise the first Cover measures every character through `measured` and writes the
// cache. A cache that is broken, cannot be read or cannot be
// written costs a new measurement, never an error; an empty cacheFile means no cache at all.
// `measured` must outlive this source.
class CachedCellGlyphSource : public CellGlyphSource {
  public:
    static constexpr std::size_t kCharacters = 95;  // the printable ASCII characters

    CachedCellGlyphSource(CellGlyphSource& measured, std::string cacheFile, std::string version);

    SubsampleInk Cover(char c) override;

    // Whether the coverage came from the cache file (after the first Cover).
    bool FromCache() const { return fromCache_; }

  private:
    CellGlyphSource& measured_;
    std::string cacheFile_;
    std::string version_;
    std::optional<std::array<SubsampleInk, kCharacters>> cells_;
    bool fromCache_ = false;
};

// ---- How a style draws ----

// How the error of a cell's tone or colour, as far as the symbols, ramp or palette can show it,
// is spread over its neighbours.
enum class Dither {
    None,       // each cell as near as it can be on its own
    Ordered,    // a fixed 4 × 4 pattern of offsets: the same cell gets the same offset in every
                // frame, so a moving picture does not shimmer
    Diffusion,  // Floyd–Steinberg over the cells, serpentine: the best stills
};

// ---- The ramp drawn as cells ----

// How a ramp document is drawn as a grid of cells: with dithering, or in a palette of its own.
struct RampStyle {
    bool coloured = true;  // each cell in its pixel's colour; otherwise no colours at all
    Dither dither = Dither::None;
    TerminalColours palette = TerminalColours::Full;
};

// The distinct characters of a ramp, each at the first slot it holds, sparsest first: the tones
// a dithered ramp can show. Always at least one.
struct RampLevel {
    char glyph = ' ';
    int slot = 0;
};
std::vector<RampLevel> RampLevels(const GlyphRamp& ramp);

// One cell per pixel, its character chosen by the pixel's lightness like every ramp document's
// (RampSlotOf); with dithering the slot's remainder between the ramp's distinct characters is
// spread over the neighbours, and likewise a colour's distance to the palette. Without dithering
// and in Full the cells are exactly those of RampCellLines. Raises ResourceError when memory runs
// out.
CellGrid RampCells(const Raster& picture, const GlyphRamp& ramp, const RampStyle& style);

// What lies behind the characters.
enum class Backdrop {
    Light,  // a page's white, a light terminal
    Dark,   // a dark terminal
};

// The colours a cell without colours of its own is drawn in.
struct DefaultColours {
    Pixel ink = kBlack;         // the text colour
    Pixel background = kWhite;  // what lies behind
};

// Black on white for Light; for Dark a terminal's usual light grey on near-black.
DefaultColours DefaultColoursOn(Backdrop backdrop);

// How a symbol style draws a picture.
struct SymbolStyle {
    // Shapes matched in tone alone and drawn in the default colours (no colour of their own).
    bool monochrome = false;
    // Each cell takes a foreground colour only; the background stays the backdrop's.
    bool foregroundOnly = false;
    Backdrop backdrop = Backdrop::Light;
    Dither dither = Dither::None;
    TerminalColours palette = TerminalColours::Full;
};

// ---- Matching ----

// The styled cells of a picture given as sub-samples: subsamples is (columns · grid.x) ×
// (lines · grid.y) pixels laid out as SubsampleGrid.h says, for table.grid (kSymbolGrid); a
// remainder of a cell at the right or bottom edge is ignored.
//
// Each cell takes the symbol whose coverage mask, drawn in its best colours, comes nearest to
// the cell's sub-samples (squared error, channels weighted by kChannelWeights):
// - in colour, the foreground is the mean of the sub-samples the symbol inks and the background
//   the mean of the others; the cell's two clusters of colour preselect the few symbols whose
//   masks split them best, and of those the one with the least error wins;
// - with foregroundOnly the background is the backdrop's, left unset;
// - monochrome matches the tone alone against the default colours of the backdrop, weighing
//   both the shape and the cell's mean tone, and sets no colours.
// Colours are then brought into the style's palette, and dithering spreads what the palette or
// the symbols' tones could not show. An empty table gives spaces. Raises ResourceError when
// memory runs out.
CellGrid MatchSymbols(const Raster& subsamples, const SymbolTable& table, const SymbolStyle& style);

// The same cells, matched a line at a time while the sub-samples still arrive (AreaStreaming):
// each line as soon as its rows of sub-samples are final, the rest at the end. The result is
// MatchSymbols' to the byte. The sub-samples are the same raster, at its final size, at every
// call; table must outlive this.
class SymbolLines {
  public:
    SymbolLines(const SymbolTable& table, const SymbolStyle& style);
    ~SymbolLines();
    SymbolLines(const SymbolLines&) = delete;
    SymbolLines& operator=(const SymbolLines&) = delete;

    // What matching a picture of columns × lines cells holds besides its sub-samples: the cells,
    // and the two lines of error that dithering carries. Saturates rather than wraps.
    static std::uint64_t HeldBytes(std::uint64_t columns, std::uint64_t lines);

    // Matches every line not matched yet that lies wholly within the first finalRows rows.
    void MatchUpTo(const Raster& subsamples, std::uint64_t finalRows);
    // Matches the lines left and gives the cells.
    CellGrid Finish(const Raster& subsamples);

  private:
    class Matcher;
    const SymbolTable& table_;
    SymbolStyle style_;
    std::unique_ptr<Matcher> matcher_;
    int matched_ = 0;
};

}  // namespace tessaro
