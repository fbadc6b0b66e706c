#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/SubsampleGrid.h"
#include "engine/symbols/SymbolGeometry.h"

namespace tessaro {

class CellGlyphSource;

// The families of symbols a symbol style may draw with.
enum class SymbolSetName {
    Ascii,    // the printable ASCII characters, their shapes drawn from a monospace font
    Block,    // the space, the full block, halves, quarters and eighths that fall on the grid
    Quad,     // the sixteen 2 × 2 quadrant patterns
    Sextant,  // the sixty-four 2 × 3 sextant patterns (Unicode 13)
    Braille,  // the 256 braille patterns of 2 × 4 dots
};
inline constexpr std::size_t kSymbolSetCount = 5;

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

// "ascii", "block", "quad", "sextant", "braille"; nothing for any other name.
std::optional<SymbolSetName> SymbolSetFromName(std::string_view name);
std::string_view NameOf(SymbolSetName set);

// Every set is matched on this grid of sub-samples per cell: 8 columns give the halves, quarters
// and eighths across, 12 rows the halves and quarters down, the sextants' thirds (4 rows) and
// the braille dots' quarters (3 rows).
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

// How much of each sub-sample of a cell a symbol inks: 0 (none) to 255 (all of it), sub-sample
// (x, y) of kSymbolGrid at index y · 8 + x. An ASCII glyph's smoothed strokes cover parts of
// sub-samples (CellGlyphSource); a geometric symbol inks the sub-samples of its mask wholly.
using SubsampleInk = std::array<std::uint8_t, kMaskBits>;

// The ink of a geometric shape on kSymbolGrid, whose size each of the sets' grids divides:
// - a filled part inks each sub-sample by the share of it that it covers, so a shape whose edges
//   fall between sub-samples (every shape of a symbol set) inks whole sub-samples only;
// - a dot inks the middle half of its part across, in the sub-sample row at the middle of its
//   part down: the core of the round dot a font draws, which is where a cell must hold the dot's
//   colour.
SubsampleInk InkOf(const SymbolParts& shape);

// The sub-samples a symbol inks at least half.
CoverageMask MaskOf(const SubsampleInk& ink);

struct Symbol {
    char32_t code = U' ';
    CoverageMask mask;  // MaskOf(ink)
    SubsampleInk ink{};
};

// The symbols one style chooses from, each shape once: where two symbols ink the same
// sub-samples (the quadrant set's halves are the block set's), the first set's symbol stays.
// Sets come in the order ascii, block, quad, sextant, braille.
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

// The symbols of one geometric set (not ascii), from its geometry (SymbolGeometry.h), in its
// order.
std::vector<Symbol> GeometricSymbols(SymbolSetName set);

}  // namespace tessaro
