// The bytes of a picture that plays: each frame, read by a small terminal, shows the frame and
// writes no cell that did not change (but the short gaps between changes), from home to home.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TerminalModel.h"
#include "cli/FrameDiff.h"
#include "engine/Engine.h"

namespace tessaro::cli {
namespace {

using test::TerminalModel;

constexpr int kColumns = 12;
constexpr int kLines = 6;

// A dark backdrop of shaded cells with a square of full blocks of side `side` at (x, y).
CellGrid SquareAt(int x, int y, int side = 3) {
    CellGrid grid(kColumns, kLines);
    for (int line = 0; line < kLines; ++line)
        for (int column = 0; column < kColumns; ++column) {
            Cell& cell = grid.At(column, line);
            const bool inside = column >= x && column < x + side && line >= y && line < y + side;
            cell.glyph = inside ? U'█' : U'░';
            cell.foreground = inside ? MakePixel(250, 40, 30) : MakePixel(20, 20, 60);
            cell.background = MakePixel(0, 0, 0);
            cell.foregroundSet = true;
            cell.backgroundSet = !inside;
        }
    return grid;
}

std::string WriteAnsiBytes(const CellGrid& grid, TerminalColours colours) {
    std::FILE* file = std::tmpfile();
    WriteAnsi(file, grid, colours);
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
    std::fclose(file);
    return bytes;
}

// The model after the first frame, drawn at the top of a screen one line taller than the picture.
TerminalModel Showing(const CellGrid& first, TerminalColours colours) {
    TerminalModel model(kColumns, kLines + 1);
    model.Feed(FullFrameBytes(first, colours));
    model.ForgetWritten();
    return model;
}

TEST(FrameDiff, TheFirstFrameIsWhatWriteAnsiWrites) {
    const CellGrid grid = SquareAt(2, 1);
    for (TerminalColours colours : {TerminalColours::None, TerminalColours::Basic16,
                                    TerminalColours::Xterm256, TerminalColours::Full}) {
        SCOPED_TRACE(static_cast<int>(colours));
        const std::string full = FullFrameBytes(grid, colours);
        EXPECT_EQ(full, WriteAnsiBytes(grid, colours));
        TerminalModel model(kColumns, kLines + 1);
        model.Feed(full);
        EXPECT_EQ(model.Line(), kLines);  // home
        EXPECT_EQ(model.Column(), 0);
    }
}

// A square that moves: after the diff the screen is what a full drawing of the new frame shows,
// the cursor is home with the terminal's colours, and the only cells written are those that
// changed and the unchanged ones in gaps too short to move over.
TEST(FrameDiff, AMovingSquareRewritesOnlyTheCellsItCrosses) {
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
    };
    const Case cases[] = {
        {"one cell right", 2, 1, 3, 1},
        {"one line down", 2, 1, 2, 2},
        {"diagonal to the far corner", 0, 0, 9, 3},
        {"up to the top line", 4, 3, 4, 0},
        {"into the last column", 5, 2, 9, 2},
        {"standing still", 3, 3, 3, 3},
    };
    for (TerminalColours colours : {TerminalColours::Xterm256, TerminalColours::Full}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const CellGrid from = SquareAt(c.fromX, c.fromY);
            const CellGrid to = SquareAt(c.toX, c.toY);
            TerminalModel model = Showing(from, colours);
            model.Feed(FrameDiffBytes(from, to, colours));
            EXPECT_TRUE(model.Unknown().empty());
            EXPECT_EQ(model.Line(), kLines);
            EXPECT_EQ(model.Column(), 0);
            EXPECT_TRUE(model.PlainPen());

            TerminalModel expected(kColumns, kLines + 1);
            expected.Feed(FullFrameBytes(to, colours));
            for (int y = 0; y < kLines; ++y) {
                // Cells that changed, and the short gaps between them on their line.
                int firstChange = kColumns, lastChange = -1;
                for (int x = 0; x < kColumns; ++x)
                    if (!(from.At(x, y) == to.At(x, y))) {
                        firstChange = std::min(firstChange, x);
                        lastChange = x;
                    }
                for (int x = 0; x < kColumns; ++x) {
                    SCOPED_TRACE(::testing::Message() << "cell " << x << "," << y);
                    EXPECT_EQ(model.At(x, y), expected.At(x, y));
                    const bool changed = !(from.At(x, y) == to.At(x, y));
                    if (changed) {
                        EXPECT_TRUE(model.Written(x, y));
                    }
                    if (x < firstChange || x > lastChange) {
                        EXPECT_FALSE(model.Written(x, y));
                    }
                }
            }
        }
    }
}

TEST(FrameDiff, AnUnchangedFrameWritesNothing) {
    const CellGrid grid = SquareAt(1, 1);
    EXPECT_EQ(FrameDiffBytes(grid, grid, TerminalColours::Full), "");
}

// Two changed cells on one line with `gap` unchanged ones between them: a gap shorter than
// kSkipAtLeast is written again, a wider one moved over with CUF.
TEST(FrameDiff, ShortGapsAreWrittenWideOnesMovedOver) {
    struct Case {
        int gap;
        bool movedOver;
    };
    const Case cases[] = {{1, false}, {kSkipAtLeast - 1, false}, {kSkipAtLeast, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const CellGrid from = SquareAt(20, 20);  // no square at all
        CellGrid to = from;
        to.At(1, 2).glyph = U'▀';
        to.At(2 + c.gap, 2).glyph = U'▀';
        const std::string bytes = FrameDiffBytes(from, to, TerminalColours::Full);
        TerminalModel model = Showing(from, TerminalColours::Full);
        model.Feed(bytes);
        for (int x = 2; x < 2 + c.gap; ++x) EXPECT_EQ(model.Written(x, 2), !c.movedOver) << x;
        EXPECT_EQ(bytes.find("\x1b[" + std::to_string(c.gap) + "C") != std::string::npos,
                  c.movedOver);
        EXPECT_EQ(model.At(2 + c.gap, 2).glyph, U'▀');
        // Lines before and after the changed one are moved over whole.
        EXPECT_EQ(bytes.rfind("\x1b[4A", 0), 0u) << bytes;
        EXPECT_NE(bytes.find("\x1b[4B\r"), std::string::npos) << bytes;
    }
}

}  // namespace
}  // namespace tessaro::cli
