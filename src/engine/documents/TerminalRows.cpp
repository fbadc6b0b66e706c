#include "engine/documents/TerminalRows.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/documents/TerminalDocument.h"
#include "engine/Xterm256.h"

namespace tessaro {
namespace {

constexpr std::string_view kTrueColourStart = "\x1b[38;2;";
constexpr std::string_view kPaletteStart = "\x1b[38;5;";
constexpr std::string_view kReset = "\x1b[0m";
// ESC [ 3 8 ; 2 ; rrr ; ggg ; bbb m
constexpr std::size_t kLongestSgr = kTrueColourStart.size() + 3 * 3 + 2 + 1;

bool PrintableAscii(char c) {
    return c >= ' ' && c <= '~';
}

// A channel value as decimal digits and a ';' after them, padded to four bytes, so that writing
// one is a single four-byte copy whatever its length.
struct Decimal {
    std::array<char, 4> text{};
    std::size_t digits = 0;
};

constexpr std::array<Decimal, 256> MakeDecimals() {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        if (v >= 100) d.text[d.digits++] = static_cast<char>('0' + v / 100);
        if (v >= 10) d.text[d.digits++] = static_cast<char>('0' + v / 10 % 10);
        d.text[d.digits++] = static_cast<char>('0' + v % 10);
        d.text[d.digits] = ';';
    }
    return table;
}

constexpr std::array<Decimal, 256> kDecimals = MakeDecimals();

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Writes the digits of value and, when `separated`, the ';' after them. Four bytes are always
// copied: the row keeps slack at its end, and whatever comes next overwrites the padding.
char* PutDecimal(char* out, unsigned value, bool separated) {
    const Decimal& d = kDecimals[value];
    std::memcpy(out, d.text.data(), d.text.size());
    return out + d.digits + (separated ? 1 : 0);
}

char* PutTrueColour(char* out, Pixel p) {
    out = Put(out, kTrueColourStart);
    out = PutDecimal(out, RedOf(p), true);
    out = PutDecimal(out, GreenOf(p), true);
    out = PutDecimal(out, BlueOf(p), false);
    *out++ = 'm';
    return out;
}

char* PutPaletteColour(char* out, unsigned index) {
    out = Put(out, kPaletteStart);
    out = PutDecimal(out, index, false);
    *out++ = 'm';
    return out;
}

// Makes room for `bytes` more at the end of line; the caller writes through the pointer and
// cuts line back to where it stopped.
char* Reserve(std::string& line, std::size_t bytes) {
    const std::size_t start = line.size();
    line.resize(start + bytes);
    return line.data() + start;
}

void CutAt(std::string& line, const char* end) {
    line.resize(static_cast<std::size_t>(end - line.data()));
}

}  // namespace

TerminalRamp::TerminalRamp(const GlyphRamp& ramp) {
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i)
        cells_[i] = PrintableAscii(ramp[i]) ? ramp[i] : '?';
}

char TerminalRamp::ForPixel(Pixel p) const {
    return cells_[static_cast<std::size_t>(RampSlotOf(p))];
}

void EncodeTextRow(const Raster& picture, int y, const TerminalRamp& ramp, std::string& line) {
    const auto width = static_cast<std::size_t>(picture.Width());
    char* out = Reserve(line, width);
    const Pixel* row = picture.Row(y);
    for (std::size_t x = 0; x < width; ++x) out[x] = ramp.ForPixel(row[x]);
}

void EncodeAnsiRow(const Raster& picture, int y, const TerminalRamp& ramp, TerminalColours colours,
                   std::string& line) {
    if (colours == TerminalColours::None) {
        EncodeTextRow(picture, y, ramp, line);
        return;
    }
    const auto width = static_cast<std::size_t>(picture.Width());
    if (width == 0) return;
    // The reset's room at the end is also the slack PutDecimal's four-byte copies need.
    char* out = Reserve(line, width * (kLongestSgr + 1) + kReset.size());
    const bool palette = colours == TerminalColours::Palette256;
    unsigned shown = 256;  // the palette entry in force; none at the start of the line
    ForEachRun(picture, y, [&](Pixel colour, std::size_t, std::size_t count) {
        if (!palette) {
            out = PutTrueColour(out, colour);
        } else if (const unsigned index = NearestXterm256(colour); index != shown) {
            out = PutPaletteColour(out, index);
            shown = index;
        }
        std::memset(out, ramp.ForPixel(colour), count);
        out += count;
    });
    out = Put(out, kReset);
    CutAt(line, out);
}

}  // namespace tessaro
