#pragma once
// Every escape sequence the programs send to a terminal, in one table, and the few writers that
// put a colour's SGR parameters into a line. The documents' colours and resets and the reset an
// interrupted run leaves behind all come from here, so a terminal is always told the same thing
// in the same bytes. Sequences that move or hide the cursor belong in the table too, once a
// writer needs them.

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
