#include "engine/symbols/SymbolSet.h"

#include <algorithm>
#include <array>

#include "engine/Symbols.h"

namespace tessaro {
namespace {

constexpr std::array<std::string_view, kSymbolSetCount> kNames = {"ascii", "block", "quad",
                                                                  "sextant", "braille"};

// A sub-sample is inked by a shape when it lies inside the shape's rectangle [x0, x1) × [y0, y1)
// of the 8 × 12 grid.
CoverageMask Rectangle(int x0, int y0, int x1, int y1) {
    CoverageMask mask;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) mask.Set(x, y);
    return mask;
}

CoverageMask Union(CoverageMask a, const CoverageMask& b) {
    a.words[0] |= b.words[0];
    a.words[1] |= b.words[1];
    return a;
}

// The pattern `bits` on a grid of `columns` × `rows` equal parts, bit k for part (k % columns,
// k / columns).
CoverageMask Parts(unsigned bits, int columns, int rows) {
    const int w = kSymbolGrid.x / columns;
    const int h = kSymbolGrid.y / rows;
    CoverageMask mask;
    for (int k = 0; k < columns * rows; ++k) {
        if ((bits >> k & 1u) == 0) continue;
        const int x = k % columns * w;
        const int y = k / columns * h;
        mask = Union(mask, Rectangle(x, y, x + w, y + h));
    }
    return mask;
}

// The block elements whose edges fall on the grid: eighths across, quarters down.
std::vector<Symbol> BlockSymbols() {
    const int w = kSymbolGrid.x;
    const int h = kSymbolGrid.y;
    std::vector<Symbol> symbols = {
        {U' ', {}},
        {U'\u2588', Rectangle(0, 0, w, h)},          // full block
        {U'\u2580', Rectangle(0, 0, w, h / 2)},      // upper half
        {U'\u2584', Rectangle(0, h / 2, w, h)},      // lower half
        {U'\u2582', Rectangle(0, 3 * h / 4, w, h)},  // lower one quarter
        {U'\u2586', Rectangle(0, h / 4, w, h)},      // lower three quarters
        {U'\u2590', Rectangle(w / 2, 0, w, h)},      // right half
        {U'\u2595', Rectangle(w - 1, 0, w, h)},      // right one eighth
    };
    // Left one eighth (U+258F) to left seven eighths (U+2589).
    for (int eighths = 1; eighths <= 7; ++eighths)
        symbols.push_back({static_cast<char32_t>(0x2590 - eighths), Rectangle(0, 0, eighths, h)});
    return symbols;
}

// Quadrant bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
std::vector<Symbol> QuadSymbols() {
    static constexpr std::array<char32_t, 16> kCodes = {
        U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
        U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
    std::vector<Symbol> symbols;
    for (unsigned bits = 0; bits < 16; ++bits) symbols.push_back({kCodes[bits], Parts(bits, 2, 2)});
    return symbols;
}

// Sextant bits 1 to 6 read left to right, top to bottom. Unicode leaves out the four patterns
// older blocks have: empty, left column, right column, full.
char32_t SextantCode(unsigned bits) {
    constexpr unsigned kLeft = 0b010101;
    constexpr unsigned kRight = 0b101010;
    if (bits == 0) return U' ';
    if (bits == kLeft) return U'\u258C';
    if (bits == kRight) return U'\u2590';
    if (bits == 63) return U'\u2588';
    return static_cast<char32_t>(0x1FB00 + bits - 1 - (bits > kLeft ? 1 : 0) -
                                 (bits > kRight ? 1 : 0));
}

std::vector<Symbol> SextantSymbols() {
    std::vector<Symbol> symbols;
    for (unsigned bits = 0; bits < 64; ++bits)
        symbols.push_back({SextantCode(bits), Parts(bits, 2, 3)});
    return symbols;
}

// Braille dot k (bit k of the code's offset from U+2800) and its place on the 2 × 4 dot grid.
// A dot inks the middle of its part, as fonts draw it: two sub-samples of the four across, the
// middle one of the three down.
std::vector<Symbol> BrailleSymbols() {
    static constexpr std::array<std::array<int, 2>, 8> kDots = {
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 3}, {1, 3}}};
    const int w = kSymbolGrid.x / 2;
    const int h = kSymbolGrid.y / 4;
    std::vector<Symbol> symbols;
    for (unsigned bits = 0; bits < 256; ++bits) {
        CoverageMask mask;
        for (std::size_t k = 0; k < kDots.size(); ++k) {
            if ((bits >> k & 1u) == 0) continue;
            const int x = kDots[k][0] * w + w / 4;
            const int y = kDots[k][1] * h + h / 2;
            mask = Union(mask, Rectangle(x, y, x + w / 2, y + 1));
        }
        symbols.push_back({static_cast<char32_t>(0x2800 + bits), mask});
    }
    return symbols;
}

// An ASCII glyph inks the sub-samples it covers at least half.
std::vector<Symbol> AsciiSymbols(CellGlyphSource& glyphs) {
    std::vector<Symbol> symbols;
    for (char c = ' '; c <= '~'; ++c) {
        const CellCoverage coverage = glyphs.Cover(c);
        CoverageMask mask;
        for (int i = 0; i < kMaskBits; ++i)
            if (coverage[static_cast<std::size_t>(i)] >= 128)
                mask.Set(i % kSymbolGrid.x, i / kSymbolGrid.x);
        symbols.push_back({static_cast<char32_t>(c), mask, coverage});
    }
    return symbols;
}

// A geometric symbol inks the sub-samples of its mask wholly, and no others.
std::vector<Symbol> WithInk(std::vector<Symbol> symbols) {
    for (Symbol& s : symbols)
        for (int i = 0; i < kMaskBits; ++i)
            if (s.mask.Test(i % kSymbolGrid.x, i / kSymbolGrid.x))
                s.ink[static_cast<std::size_t>(i)] = 255;
    return symbols;
}

void AddUnique(SymbolTable& table, const std::vector<Symbol>& symbols) {
    for (const Symbol& s : symbols) {
        const bool known = std::any_of(table.symbols.begin(), table.symbols.end(),
                                       [&](const Symbol& t) { return t.mask == s.mask; });
        if (!known) table.symbols.push_back(s);
    }
}

}  // namespace

std::optional<SymbolSetName> SymbolSetFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SymbolSetName>(i);
    return std::nullopt;
}

std::string_view NameOf(SymbolSetName set) {
    return kNames[static_cast<std::size_t>(set)];
}

std::vector<Symbol> GeometricSymbols(SymbolSetName set) {
    switch (set) {
        case SymbolSetName::Block:
            return WithInk(BlockSymbols());
        case SymbolSetName::Quad:
            return WithInk(QuadSymbols());
        case SymbolSetName::Sextant:
            return WithInk(SextantSymbols());
        case SymbolSetName::Braille:
            return WithInk(BrailleSymbols());
        case SymbolSetName::Ascii:
            break;
    }
    return {};
}

SymbolTable BuildSymbolTable(SymbolSets sets, CellGlyphSource* glyphs) {
    SymbolTable table;
    if (sets.Has(SymbolSetName::Ascii) && glyphs) AddUnique(table, AsciiSymbols(*glyphs));
    table.graded = static_cast<int>(table.symbols.size());
    for (SymbolSetName set : {SymbolSetName::Block, SymbolSetName::Quad, SymbolSetName::Sextant,
                              SymbolSetName::Braille})
        if (sets.Has(set)) AddUnique(table, GeometricSymbols(set));
    return table;
}

}  // namespace tessaro
