// The two documents for a terminal: bare glyphs (text) and glyphs in SGR colours (ANSI).
#include "base/TerminalEscapes.h"
#include "engine/Documents.h"
#include "engine/Palette.h"
#include "engine/Xterm256.h"
#include "engine/documents/CellLineWriting.h"

namespace tessaro {
namespace {

// The worst a cell can cost: a sequence of its own setting both colours, and its glyph.
constexpr std::size_t kAnsiCellRoom = 2 + 2 * kSgrColourRoom + 2 + kGlyphRoom;

// A cell's colour as `colours` names it to the terminal; an unset colour is the terminal's own.
SgrColour SgrOf(Pixel p, bool set, TerminalColours colours) {
    if (!set) return {};
    switch (colours) {
        case TerminalColours::Basic16:
            return {SgrColour::Kind::Basic, static_cast<std::uint8_t>(NearestBasic16(p)), 0, 0};
        case TerminalColours::Xterm256:
            return {SgrColour::Kind::Indexed, NearestXterm256(p), 0, 0};
        case TerminalColours::None:
        case TerminalColours::Full:
            break;
    }
    return {SgrColour::Kind::Rgb, RedOf(p), GreenOf(p), BlueOf(p)};
}

void EncodeTextLine(const Cell* cells, std::size_t columns, std::string& line) {
    char* out = Reserve(line, columns * kGlyphRoom);
    CutAt(line, PutGlyphs(out, cells, columns));
}

// A sequence is written only where a run changes what the terminal shows: in Xterm256 two
// neighbouring colours with one palette entry share it. Each sequence names every colour the run
// sets, and 39 or 49 for one it leaves to the terminal where the last sequence had set it.
void EncodeAnsiLine(const Cell* cells, std::size_t columns, TerminalColours colours,
                    std::string& line) {
    if (colours == TerminalColours::None) {
        EncodeTextLine(cells, columns, line);
        return;
    }
    char* out = Reserve(line, columns * kAnsiCellRoom + kTerminal.reset.size());
    SgrColour shownForeground;  // the colours in force: the terminal's own at a line's start
    SgrColour shownBackground;
    bool coloured = false;
    ForEachColourRun(cells, columns, [&](const Cell& run, std::size_t start, std::size_t count) {
        const SgrColour foreground = SgrOf(run.foreground, run.foregroundSet, colours);
        const SgrColour background = SgrOf(run.background, run.backgroundSet, colours);
        if (foreground != shownForeground || background != shownBackground) {
            out = Put(out, kTerminal.csi);
            const bool namesForeground = foreground.kind != SgrColour::Kind::Default ||
                                         shownForeground.kind != SgrColour::Kind::Default;
            if (namesForeground) out = PutSgrColour(out, SgrLayer::Foreground, foreground);
            if (background.kind != SgrColour::Kind::Default ||
                shownBackground.kind != SgrColour::Kind::Default) {
                if (namesForeground) *out++ = kTerminal.separator;
                out = PutSgrColour(out, SgrLayer::Background, background);
            }
            *out++ = kTerminal.sgrEnd;
            shownForeground = foreground;
            shownBackground = background;
            coloured = true;
        }
        out = PutGlyphs(out, cells + start, count);
    });
    if (coloured) out = Put(out, kTerminal.reset);
    CutAt(line, out);
}

}  // namespace

void AppendAnsiCells(std::string& out, const Cell* cells, std::size_t count,
                     TerminalColours colours) {
    try {
        EncodeAnsiLine(cells, count, colours, out);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

void WriteText(std::FILE* out, const CellLines& lines, const std::string& name) {
    DocumentStream stream(out, name, "\n");
    WriteCellLines(stream, lines, EncodeTextLine);
    stream.Flush();
}

void WriteAnsi(std::FILE* out, const CellLines& lines, TerminalColours colours,
               const std::string& name) {
    DocumentStream stream(out, name, "\n");
    WriteCellLines(stream, lines, [&](const Cell* cells, std::size_t columns, std::string& line) {
        EncodeAnsiLine(cells, columns, colours, line);
    });
    stream.Flush();
}

}  // namespace tessaro
