#include "engine/documents/HtmlRowEncoder.h"

#include <algorithm>
#include <cstring>

#include "base/HexDigits.h"
#include "engine/ramp/SlotMapping.h"

namespace tessaro {
namespace {

constexpr std::string_view kTagOpen = "<font color=\"#";
constexpr std::string_view kTagClose = "\">";
constexpr std::string_view kTagEnd = "</font>";
constexpr std::size_t kColourDigits = 6;
constexpr std::size_t kMaxCellText = 6;
constexpr std::size_t kMaxWrapper =
    kTagOpen.size() + kColourDigits + kTagClose.size() + kTagEnd.size();

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* PutColour(char* out, Pixel p) {
    std::memcpy(out, kHexDigits.digits[RedOf(p)], 2);
    std::memcpy(out + 2, kHexDigits.digits[GreenOf(p)], 2);
    std::memcpy(out + 4, kHexDigits.digits[BlueOf(p)], 2);
    return out + kColourDigits;
}

// Writes count (at least 1) copies of a slot's cell text. Each copy moves all eight padded bytes
// and advances by the text's length: no branch on the text, and the padding lands where the next
// text goes; the row keeps HtmlRamp::kCellBytes of slack at its end.
char* PutCells(char* out, const HtmlRamp& ramp, int slot, std::size_t count) {
    const char* padded = ramp.PaddedText(slot);
    const std::size_t size = ramp.TextForSlot(slot).size();
    do {
        std::memcpy(out, padded, HtmlRamp::kCellBytes);
        out += size;
    } while (--count != 0);
    return out;
}

}  // namespace

HtmlRamp::HtmlRamp(const GlyphRamp& ramp) {
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i) {
        const std::string_view text = SlotText(ramp[i]);
        cells_[i].size = std::min(text.size(), kCellBytes);
        std::memcpy(cells_[i].bytes.data(), text.data(), cells_[i].size);
    }
}

void EncodeHtmlRow(const Raster& picture, int y, const HtmlRamp& ramp, DocumentMode mode,
                   std::string& line) {
    const auto width = static_cast<std::size_t>(picture.Width());
    if (width == 0) return;
    const bool tagged = IsColoured(mode);
    // Room for the worst case (every pixel its own run with the longest cell text), written
    // through a plain pointer and cut back to what was used.
    const std::size_t start = line.size();
    const std::size_t perPixel = kMaxCellText + (tagged ? kMaxWrapper : 0);
    line.resize(start + width * perPixel + HtmlRamp::kCellBytes);
    char* out = line.data() + start;

    ForEachRun(picture, y, [&](Pixel colour, std::size_t, std::size_t count) {
        if (tagged) {
            out = Put(out, kTagOpen);
            out = PutColour(out, colour);
            out = Put(out, kTagClose);
        }
        out = PutCells(out, ramp, RampSlotOf(colour), count);
        if (tagged) out = Put(out, kTagEnd);
    });
    line.resize(static_cast<std::size_t>(out - line.data()));
}

void EncodeHtmlRow(const Raster& picture, int y, const GlyphRamp& ramp, DocumentMode mode,
                   std::string& line) {
    EncodeHtmlRow(picture, y, HtmlRamp(ramp), mode, line);
}

}  // namespace tessaro
