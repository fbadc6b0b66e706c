/*
 * Turns a row of pixels into HTML text. EncodeRow cuts the row into runs of equal pixels, picks
 * one cell text per run by the colour's lightness and repeats it for each pixel. The result is
 * added to the caller's line, whose earlier text stays.
 */
#include "engine/RowEncoder.h"

#include <algorithm>

#include "engine/CellMapping.h"

namespace tessaro {
namespace {

constexpr std::string_view kTagOpen = "<font color=\"#";
constexpr std::string_view kTagClose = "\">";
constexpr std::string_view kTagEnd = "</font>";
// The longest run wrapper and the longest cell text, for reserving a row's worst case once.
constexpr std::size_t kMaxCellText = 6;
constexpr std::size_t kMaxWrapper = kTagOpen.size() + 6 + kTagClose.size() + kTagEnd.size();

// Largest plus smallest channel is twice the lightness, 0 to 510, which spares a division: (200,
// 100, 50) reads entry 250.
int SlotOf(Pixel p) {
    const unsigned r = RedOf(p);
    const unsigned g = GreenOf(p);
    const unsigned b = BlueOf(p);
    return SlotBySum()[std::max({r, g, b}) + std::min({r, g, b})];
}

void AppendCells(std::string& line, std::string_view text, std::size_t count) {
    if (text.size() == 1) {
        line.append(count, text[0]);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) line.append(text);
}

}  // namespace

EncodedRamp::EncodedRamp(const GlyphRamp& ramp) {
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i) texts_[i] = CellText(ramp[i]);
}

void EncodeRow(const Raster& picture, int y, const EncodedRamp& ramp, int mode, std::string& line) {
    const auto width = static_cast<std::size_t>(picture.Width());
    if (width == 0) return;
    const bool tagged = mode != kModeMonochrome;
    // Reserves for every pixel being its own run: 35 bytes a pixel when tagged, 6 when bare.
    line.reserve(line.size() + width * (kMaxCellText + (tagged ? kMaxWrapper : 0)));
    const Pixel* row = picture.Row(y);
    std::size_t x = 0;
    while (x < width) {
        const Pixel colour = row[x];
        const std::size_t start = x;
        // Stepping before comparing gives each run at least one pixel and leaves x at the next
        // run's start.
        while (++x < width && row[x] == colour) {
        }
        const std::string_view text = ramp.TextForSlot(SlotOf(colour));
        if (tagged) {
            line.append(kTagOpen);
            AppendColourText(line, colour);
            line.append(kTagClose);
            AppendCells(line, text, x - start);
            line.append(kTagEnd);
        } else {
            AppendCells(line, text, x - start);
        }
    }
}

// Looks up all 64 cell texts on every call; for many rows, build one EncodedRamp and reuse it.
void EncodeRow(const Raster& picture, int y, const GlyphRamp& ramp, int mode, std::string& line) {
    EncodeRow(picture, y, EncodedRamp(ramp), mode, line);
}

}  // namespace tessaro
