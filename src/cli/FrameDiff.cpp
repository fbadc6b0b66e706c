#include "cli/FrameDiff.h"

#include <cstddef>
#include <new>

#include "base/Error.h"
#include "base/TerminalEscapes.h"

namespace tessaro::cli {

namespace {

void AppendMove(std::string& out, CursorMove move, int count) {
    char room[kCursorMoveRoom];
    const char* end = PutCursorMove(room, move, static_cast<unsigned>(count));
    out.append(room, static_cast<std::size_t>(end - room));
}

// The next piece of a line to write: cells [start, end) that hold every changed cell from start
// on, up to a gap of kSkipAtLeast unchanged ones. Empty (start == columns) when nothing changed.
struct Piece {
    int start = 0;
    int end = 0;
};

Piece NextPiece(const Cell* shown, const Cell* next, int from, int columns) {
    int x = from;
    while (x < columns && shown[x] == next[x]) ++x;
    Piece piece{x, x};
    int unchanged = 0;
    for (; x < columns; ++x) {
        if (shown[x] == next[x]) {
            if (++unchanged == kSkipAtLeast) break;
        } else {
            unchanged = 0;
            piece.end = x + 1;
        }
    }
    return piece;
}

// Writes the changed pieces of one line, the cursor being on it: CHA to the first piece, whose
// column is unknown, CUF over the gaps after it.
void AppendLineChanges(std::string& out, const Cell* shown, const Cell* next, int columns,
                       TerminalColours colours) {
    int cursor = -1;
    for (Piece piece = NextPiece(shown, next, 0, columns); piece.start < columns;
         piece = NextPiece(shown, next, piece.end, columns)) {
        if (cursor < 0)
            AppendMove(out, CursorMove::Column, piece.start + 1);
        else
            AppendMove(out, CursorMove::Forward, piece.start - cursor);
        AppendAnsiCells(out, next + piece.start, static_cast<std::size_t>(piece.end - piece.start),
                        colours);
        cursor = piece.end;
    }
}

bool LineChanged(const Cell* shown, const Cell* next, int columns) {
    for (int x = 0; x < columns; ++x)
        if (!(shown[x] == next[x])) return true;
    return false;
}

}  // namespace

std::string FullFrameBytes(const CellGrid& cells, TerminalColours colours) {
    std::string out;
    for (int y = 0; y < cells.Lines(); ++y) {
        AppendAnsiCells(out, cells.Line(y), static_cast<std::size_t>(cells.Columns()), colours);
        out += '\n';
    }
    return out;
}

std::string FrameDiffBytes(const CellGrid& shown, const CellGrid& next, TerminalColours colours) {
    const int columns = next.Columns();
    const int lines = next.Lines();
    std::string out;
    try {
        int cursorLine = lines;  // home
        for (int y = 0; y < lines; ++y) {
            if (!LineChanged(shown.Line(y), next.Line(y), columns)) continue;
            AppendMove(out, y < cursorLine ? CursorMove::Up : CursorMove::Down,
                       y < cursorLine ? cursorLine - y : y - cursorLine);
            cursorLine = y;
            AppendLineChanges(out, shown.Line(y), next.Line(y), columns, colours);
        }
        if (cursorLine == lines) return out;
        AppendMove(out, CursorMove::Down, lines - cursorLine);
        out += kTerminal.lineStart;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    return out;
}

}  // namespace tessaro::cli
