/*
 * Encodes a CellGrid line by line as bare text, ANSI text or an HTML page. Each writer opens a
 * DocumentStream and lets WriteDocumentRows hand an encoder the line number and the stream's
 * pending text; the encoder only appends, and the row loop ends the line. The ANSI and HTML
 * encoders both take their runs from ForEachColourRun, so they break a line at the same cells. No
 * colour carries over from one line to the next: the ANSI encoder resets after a coloured line,
 * and the HTML encoder closes each span within its run.
 */
#include "engine/documents/StyledDocument.h"

#include <string_view>

#include "base/Format.h"
#include "base/HexDigits.h"
#include "base/Utf8.h"
#include "engine/documents/DocumentStream.h"
#include "engine/documents/TerminalDocument.h"
#include "engine/Xterm256.h"

namespace tessaro {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

// Calls visit(start, count) for each maximal run of cells with the same colours in a line.
template <typename Visit>
void ForEachColourRun(const CellGrid& grid, int line, Visit&& visit) {
    const StyledCell* cells = grid.Line(line);
    const int width = grid.Columns();
    int x = 0;
    while (x < width) {
        const int start = x;
        // The cell at start belongs to its own run, so x moves on before the first test and every
        // pass takes at least one cell. Five cells coloured A A B B B give visit(…, 0, 2) and then
        // visit(…, 2, 3); a grid of no columns gives no call.
        while (++x < width && cells[x].SameColours(cells[start])) {
        }
        visit(cells[start], start, x - start);
    }
}

// Writes the symbols unescaped, which suits plain and terminal text; HTML goes through
// AppendHtmlSymbols instead.
void AppendSymbols(const StyledCell* cells, int count, std::string& out) {
    for (int i = 0; i < count; ++i) AppendUtf8(cells[i].symbol, out);
}

void AppendNumber(unsigned value, std::string& out) {
    out += std::to_string(value);
}

// The SGR parameters of one colour: `base` is 38 for the foreground, 48 for the background.
void AppendColour(Pixel p, unsigned base, Palette palette, std::string& out) {
    switch (palette) {
        case Palette::Basic16: {
            const auto index = static_cast<unsigned>(NearestBasic16(p));
            // Entries 0 to 7 count from 30 or 40, entries 8 to 15 from 90 or 100. For the
            // foreground (base 38), index 3 gives 38 - 8 + 3 = 33 and index 9 gives 38 + 52 + 9 -
            // 8 = 91; for the background (base 48) the same two give 43 and 101.
            AppendNumber(index < 8 ? base - 8 + index : base + 52 + index - 8, out);
            return;
        }
        case Palette::Xterm256:
            AppendNumber(base, out);
            out += ";5;";
            AppendNumber(NearestXterm256(p), out);
            return;
        case Palette::Full:
            // Full leaves the switch for the 24-bit form below, which yields, say, 38;2;255;0;0
            // for a red foreground.
            break;
    }
    AppendNumber(base, out);
    out += ";2;";
    AppendNumber(RedOf(p), out);
    out += ';';
    AppendNumber(GreenOf(p), out);
    out += ';';
    AppendNumber(BlueOf(p), out);
}

void EncodeAnsiLine(const CellGrid& grid, int line, Palette palette, std::string& out) {
    StyledCell shown;  // the colours in force: none at the start of a line
    bool coloured = false;
    const StyledCell* cells = grid.Line(line);
    ForEachColourRun(grid, line, [&](const StyledCell& run, int start, int count) {
        std::string sgr;
        // The first parameter opens the sequence and later ones follow a semicolon, so both
        // colours share one sequence. In Full, a run with only a blue background after one with
        // only a foreground gives ESC[39;48;2;0;0;255m.
        auto separate = [&] { sgr += sgr.empty() ? "\x1b[" : ";"; };
        if (run.foregroundSet) {
            separate();
            AppendColour(run.foreground, 38, palette, sgr);
        } else if (shown.foregroundSet) {
            separate();
            sgr += "39";
        }
        if (run.backgroundSet) {
            separate();
            AppendColour(run.background, 48, palette, sgr);
        } else if (shown.backgroundSet) {
            separate();
            sgr += "49";
        }
        // Nothing is written when neither this run nor the one before sets a colour, which is why
        // a grid without colours comes out as bare text.
        if (!sgr.empty()) {
            out += sgr;
            out += 'm';
            coloured = true;
        }
        // The whole cell is kept, unset colours included, so that the next run knows which of its
        // own unset colours need a 39 or 49.
        shown = run;
        AppendSymbols(cells + start, count, out);
    });
    if (coloured) out += kReset;
}

void AppendHex(Pixel p, std::string& out) {
    out += '#';
    // Each channel takes exactly two characters from the table, so the result is always seven
    // characters long.
    out.append(kHexDigits.digits[RedOf(p)], 2);
    out.append(kHexDigits.digits[GreenOf(p)], 2);
    out.append(kHexDigits.digits[BlueOf(p)], 2);
}

void AppendHtmlSymbols(const StyledCell* cells, int count, std::string& out) {
    for (int i = 0; i < count; ++i) {
        switch (cells[i].symbol) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'"':
                out += "&quot;";
                break;
            case U'\'':
                // The numeric form is used because HTML 4.01 defines no named entity for the
                // apostrophe.
                out += "&#39;";
                break;
            default:
                AppendUtf8(cells[i].symbol, out);
        }
    }
}

void EncodeHtmlLine(const CellGrid& grid, int line, std::string& out) {
    const StyledCell* cells = grid.Line(line);
    ForEachColourRun(grid, line, [&](const StyledCell& run, int start, int count) {
        // A run with neither colour gets no span and takes the page's own colours from the body
        // rule.
        const bool tagged = run.foregroundSet || run.backgroundSet;
        if (tagged) {
            out += "<span style=\"";
            if (run.foregroundSet) {
                out += "color:";
                AppendHex(run.foreground, out);
                // The semicolon separates two declarations, so it is written only when a
                // background follows the foreground.
                if (run.backgroundSet) out += ';';
            }
            if (run.backgroundSet) {
                out += "background-color:";
                AppendHex(run.background, out);
            }
            out += "\">";
        }
        AppendHtmlSymbols(cells + start, count, out);
        if (tagged) out += "</span>";
    });
}

std::string PageStyle(const StyledPage& page) {
    // 12 px DejaVu Sans Mono is 7.2 px wide and, from its ascent to its descent, 14 px high: a
    // line of 14 px makes the block symbols of neighbouring lines meet.
    const DefaultColours colours = DefaultColoursOn(page.backdrop);
    std::string ink;
    std::string ground;
    AppendHex(colours.ink, ink);
    AppendHex(colours.background, ground);
    // The arguments follow the order of the placeholders: background, ink, fonts. The string
    // FontStackFor returns lives until the end of this expression, so its c_str() holds while
    // Format reads it. The quotes in the font names need no escaping inside a style element.
    return Format(
        "<style type=\"text/css\">body{background-color:%s;color:%s}"
        "pre,code{font-family:%s;font-size:12px;line-height:14px;letter-spacing:0;margin:0;"
        "font-variant-ligatures:none}</style>",
        ground.c_str(), ink.c_str(), FontStackFor(page.sets).c_str());
}

}  // namespace

std::string FontStackFor(SymbolSets sets) {
    // DejaVu Sans Mono has ASCII, the blocks and the quadrants. Braille comes from DejaVu Sans;
    // the sextants (Unicode 13's "Symbols for Legacy Computing") from Cascadia Mono where it is
    // installed, else from GNU Unifont's upper planes (Debian's fonts-unifont).
    std::string stack = "\"DejaVu Sans Mono\"";
    // Order matters, since a browser takes each character from the first listed family that has
    // it. With both sets the stack is "DejaVu Sans Mono","DejaVu Sans","Cascadia Mono","Unifont
    // Upper",monospace.
    if (sets.Has(SymbolSetName::Braille)) stack += ",\"DejaVu Sans\"";
    if (sets.Has(SymbolSetName::Sextant)) stack += ",\"Cascadia Mono\",\"Unifont Upper\"";
    return stack + ",monospace";
}

void WriteStyledText(std::FILE* out, const CellGrid& grid, const std::string& name) {
    DocumentStream stream(out, name, "\n");
    WriteDocumentRows(stream, grid.Lines(), [&](int y, std::string& line) {
        AppendSymbols(grid.Line(y), grid.Columns(), line);
    });
    stream.Flush();
}

void WriteStyledAnsi(std::FILE* out, const CellGrid& grid, Palette palette,
                     const std::string& name) {
    DocumentStream stream(out, name, "\n");
    WriteDocumentRows(stream, grid.Lines(),
                      [&](int y, std::string& line) { EncodeAnsiLine(grid, y, palette, line); });
    stream.Flush();
}

void WriteStyledHtml(std::FILE* out, const CellGrid& grid, const StyledPage& page,
                     const std::string& name) {
    // No line ending is passed here, unlike in the text and ANSI writers, so the stream's default
    // applies.
    DocumentStream stream(out, name);
    stream.Line(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
        "\"http://www.w3.org/TR/html4/strict.dtd\">");
    stream.Line("<html>");
    stream.Line("<head>");
    stream.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    stream.Line(PageStyle(page));
    stream.Line("</head>");
    stream.Line("<body>");
    stream.Line("<pre>");
    stream.Line("<code>");
    WriteDocumentRows(stream, grid.Lines(),
                      [&](int y, std::string& line) { EncodeHtmlLine(grid, y, line); });
    // The elements close in the reverse of the order in which they were opened above.
    for (std::string_view end : {"</code>", "</pre>", "</body>", "</html>"}) stream.Line(end);
    stream.Flush();
}

std::string StyledHtmlBytes(const CellGrid& grid, const StyledPage& page) {
    // Running the real writer into memory keeps the copy byte for byte the same as the written
    // page.
    return BytesWrittenBy([&](std::FILE* out) { WriteStyledHtml(out, grid, page); });
}

}  // namespace tessaro
