#pragma once
// Every escape sequence the programs send to a terminal, in one table, and the few writers that
// put a colour's SGR parameters into a line. The documents' colours and resets and the reset an
// interrupted run leaves behind all come from here, so a terminal is always told the same thing
// in the same bytes. The player of a picture that moves hides the cursor and moves it by relative
// steps only: once the terminal has scrolled, no one knows the picture's absolute row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessaro {

struct TerminalSequences {
    // The Control Sequence Introducer, which opens every sequence below.
    std::string_view csi = "\x1b[";
    // Select Graphic Rendition 0: every colour and attribute back to the terminal's own. It ends
    // every coloured line and is the farewell of an interrupted run, so whatever comes next is
    // drawn as the terminal draws it.
    std::string_view reset = "\x1b[0m";
    // What separates the parameters of one SGR sequence, and what ends it.
    char separator = ';';
    char sgrEnd = 'm';
    // The cursor hidden while a picture plays (DECTCEM off), and shown again.
    std::string_view hideCursor = "\x1b[?25l";
    std::string_view showCursor = "\x1b[?25h";
    // Erase in Display from the cursor to the end of the screen: a picture redrawn at a new size
    // leaves nothing of the old one below it.
    std::string_view eraseBelow = "\x1b[J";
    // Carriage return: column 1 of the cursor's line.
    std::string_view lineStart = "\r";
};
inline constexpr TerminalSequences kTerminal;

// The two colours of a character cell, by the tens digit of their SGR codes (30–39, 40–49).
enum class SgrLayer : std::uint8_t { Foreground = 3, Background = 4 };

// A colour as a terminal is told it.
struct SgrColour {
    enum class Kind : std::uint8_t {
        Default,  // the terminal's own (39, 49)
        Basic,    // one of the sixteen basic colours: 30–37 and 90–97, 40–47 and 100–107
        Indexed,  // an entry of xterm's 256-colour palette: 38;5;n, 48;5;n
        Rgb,      // a 24-bit colour: 38;2;r;g;b, 48;2;r;g;b
    };
    Kind kind = Kind::Default;
    // Basic: r is the colour (0–15). Indexed: r is the palette entry. Rgb: the channels.
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const SgrColour&, const SgrColour&) = default;
};

// The longest parameters one colour takes ("38;2;255;255;255"); PutSgrColour also copies up to
// three bytes past what it writes, so a line keeps kSgrColourRoom free for each colour.
inline constexpr std::size_t kSgrColourRoom = 16 + 3;

namespace escapes_detail {

// A number 0–255 as decimal digits, padded to four bytes, so that writing one is a single
// four-byte copy whatever its length.
struct Decimal {
    std::array<char, 4> text{};
    std::uint8_t digits = 0;
};

constexpr std::array<Decimal, 256> MakeDecimals() {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        if (v >= 100) d.text[d.digits++] = static_cast<char>('0' + v / 100);
        if (v >= 10) d.text[d.digits++] = static_cast<char>('0' + v / 10 % 10);
        d.text[d.digits++] = static_cast<char>('0' + v % 10);
    }
    return table;
}

inline constexpr std::array<Decimal, 256> kDecimals = MakeDecimals();

inline char* PutDecimal(char* out, unsigned value) {
    const Decimal& d = kDecimals[value];
    std::memcpy(out, d.text.data(), d.text.size());
    return out + d.digits;
}

}  // namespace escapes_detail

// The relative cursor moves, by the final byte of their sequence: up (CUU), down (CUD), forward
// (CUF) a number of cells, or to a column of the line (CHA, the first being 1).
enum class CursorMove : char { Up = 'A', Down = 'B', Forward = 'C', Column = 'G' };

// The most a cursor move takes: CSI, ten digits and the final byte.
inline constexpr std::size_t kCursorMoveRoom = 2 + 10 + 1;

// Writes the cursor move of `count` (at least 1: terminals read 0 as 1, and so the sequence is
// always said the same way) at out and returns the end of what it wrote.
inline char* PutCursorMove(char* out, CursorMove move, unsigned count) {
    if (count == 0) count = 1;
    std::memcpy(out, kTerminal.csi.data(), kTerminal.csi.size());
    out += kTerminal.csi.size();
    char digits[10];
    int n = 0;
    for (; count > 0; count /= 10) digits[n++] = static_cast<char>('0' + count % 10);
    while (n > 0) *out++ = digits[--n];
    *out++ = static_cast<char>(move);
    return out;
}

// Writes the SGR parameters of `colour` in `layer` at out (no CSI, no separator, no final 'm')
// and returns the end of what it wrote.
inline char* PutSgrColour(char* out, SgrLayer layer, SgrColour colour) {
    using escapes_detail::PutDecimal;
    const auto tens = static_cast<unsigned>(layer);
    switch (colour.kind) {
        case SgrColour::Kind::Default:
            return PutDecimal(out, tens * 10 + 9);
        case SgrColour::Kind::Basic:
            // The bright eight (8–15) are 90–97 and 100–107: six tens above the plain ones.
            return PutDecimal(
                out, colour.r < 8 ? tens * 10 + colour.r : (tens + 6) * 10 + (colour.r - 8u));
        case SgrColour::Kind::Indexed:
            out = PutDecimal(out, tens * 10 + 8);
            std::memcpy(out, ";5;", 3);
            return PutDecimal(out + 3, colour.r);
        case SgrColour::Kind::Rgb:
            break;
    }
    out = PutDecimal(out, tens * 10 + 8);
    std::memcpy(out, ";2;", 3);
    out = PutDecimal(out + 3, colour.r);
    *out++ = kTerminal.separator;
    out = PutDecimal(out, colour.g);
    *out++ = kTerminal.separator;
    return PutDecimal(out, colour.b);
}

}  // namespace tessaro
