// Writes a small animated page for the browser test (tests/cli/page-animates.py): three frames of
// three lines of six blank cells, each line one background colour, 500 ms a frame.
//
//     animated_page_sample OUT PLAYS
//
// The colours, a line from top to bottom in each frame (R red, G green, B blue):
//     frame 1: R G B    frame 2: R B B    frame 3: G B R
// so line 1 shows its first row again after a change elsewhere, and line 3 changes only last.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/Documents.h"

namespace {

using namespace tessaro;

constexpr Pixel kRed = MakePixel(0xd0, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 0xa0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 0xd0);

CellGrid Frame(std::vector<Pixel> lines) {
    CellGrid grid(6, static_cast<int>(lines.size()));
    for (int y = 0; y < grid.Lines(); ++y)
        for (int x = 0; x < grid.Columns(); ++x)
            grid.At(x, y) = {U' ', kBlack, lines[static_cast<std::size_t>(y)], false, true};
    return grid;
}

class SampleFrames final : public CellFrames {
  public:
    CellFrame Next() override {
        if (next_ == grids_.size()) return {};
        return {&grids_[next_++], 500};
    }

  private:
    std::vector<CellGrid> grids_{Frame({kRed, kGreen, kBlue}), Frame({kRed, kBlue, kBlue}),
                                 Frame({kGreen, kBlue, kRed})};
    std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: animated_page_sample OUT PLAYS\n", stderr);
        return 2;
    }
    try {
        std::FILE* out = std::fopen(argv[1], "wb");
        if (out == nullptr) return 1;
        SampleFrames frames;
        AnimatedPage animated;
        animated.page = StyledPage{{SymbolSetName::Block}, Backdrop::Light};
        animated.plays = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        animated.framesAnnounced = 3;
        WriteAnimatedHtml(out, frames, animated, argv[1]);
        return std::fclose(out) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
