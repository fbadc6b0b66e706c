/*
 * Supplies character coverage from a cache file, or measures it through another source and stores
 * it. The first Cover loads or measures the full character set, whichever character is asked for,
 * and later calls read the copy in memory. LineOf and CellOf convert between a cell and its line
 * of hexadecimal digits and must stay each other's inverse.
 */
#include <charconv>
#include <vector>

#include "base/HexDigits.h"
#include "engine/GlyphCache.h"
#include "engine/Symbols.h"

namespace tessaro {
namespace {

constexpr FontCacheLayout kCellLayout{"tessaro cell glyphs 2", CachedCellGlyphSource::kCharacters,
                                      2 * kMaskBits};

std::string LineOf(const SubsampleInk& cell) {
    std::string line;
    for (const std::uint8_t share : cell) line.append(kHexDigits.digits[share], 2);
    return line;
}

// A line ParseFontCache has checked: 192 hexadecimal digits.
SubsampleInk CellOf(const std::string& line) {
    SubsampleInk cell{};
    for (std::size_t i = 0; i < cell.size(); ++i)
        std::from_chars(line.data() + 2 * i, line.data() + 2 * i + 2, cell[i], 16);
    return cell;
}

}  // namespace

CachedCellGlyphSource::CachedCellGlyphSource(CellGlyphSource& measured, std::string cacheFile,
                                             std::string version)
    : measured_(measured), cacheFile_(std::move(cacheFile)), version_(std::move(version)) {}

SubsampleInk CachedCellGlyphSource::Cover(char c) {
    if (!cells_) {
        // Filled locally and assigned to cells_ at the end, so a measurement that throws leaves
        // the object unloaded and the next call starts again.
        std::array<SubsampleInk, kCharacters> cells{};
        if (const auto entry = LoadFontCache(cacheFile_, version_, kCellLayout)) {
            for (std::size_t i = 0; i < kCharacters; ++i) cells[i] = CellOf(entry->lines[i]);
            fromCache_ = true;
        } else {
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < kCharacters; ++i) {
                cells[i] = measured_.Cover(static_cast<char>(' ' + i));
                lines.push_back(LineOf(cells[i]));
            }
            // The font file and choice are asked for after measuring, because the source knows its
            // font only once its first Cover has opened it.
            StoreFontCache(cacheFile_, version_, measured_.FontFile(), measured_.Choice(),
                           std::move(lines), kCellLayout);
        }
        cells_ = cells;
    }
    const auto i = static_cast<std::size_t>(static_cast<unsigned char>(c));
    // Characters outside 32 to 126 get empty coverage. The first test also keeps the subtraction
    // from wrapping.
    if (i < ' ' || i - ' ' >= kCharacters) return {};
    return (*cells_)[i - ' '];
}

}  // namespace tessaro
