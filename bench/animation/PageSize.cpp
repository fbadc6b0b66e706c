// The size of an animated page, with each line's rows stored once and without (every line of
// every frame a row of its own), for frames given as pictures: bench/animation/page-size.sh.
//
//     animated_page_size COLUMNS DURATION_MS FRAME...
//
// Each frame is read as the converter reads a still picture for --symbols block,quad (area
// sampled at cell aspect 0.5, matched in colour) and the page written to a file in $TMPDIR.
// Prints the frames, the cells a frame, both page sizes in bytes and the time each page took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "intake/Intake.h"

namespace {

using namespace tessaro;

class PictureFrames final : public CellFrames {
  public:
    PictureFrames(std::vector<std::string> paths, int columns, std::uint32_t durationMs)
        : paths_(std::move(paths)),
          table_(BuildSymbolTable({SymbolSetName::Block, SymbolSetName::Quad}, nullptr)),
          shape_{columns, 0.5, 0},
          durationMs_(durationMs) {}

    CellFrame Next() override {
        if (next_ == paths_.size()) return {};
        const Raster samples =
            LoadAreaSampled(PictureSource::FromPath(paths_[next_++]), shape_, table_.grid);
        cells_ = MatchSymbols(samples, table_, SymbolStyle{});
        return {&cells_, durationMs_};
    }

  private:
    std::vector<std::string> paths_;
    SymbolTable table_;
    RasterShape shape_;
    std::uint32_t durationMs_;
    std::size_t next_ = 0;
    CellGrid cells_;
};

// The page's size in bytes and the seconds it took.
std::pair<long, double> WritePage(const std::vector<std::string>& paths, int columns,
                                  std::uint32_t durationMs, bool storeRowsOnce) {
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir != nullptr && *dir ? dir : "/tmp") + "/page-size.html";
    PictureFrames frames(paths, columns, durationMs);
    AnimatedPage animated;
    animated.page = StyledPage{{SymbolSetName::Block, SymbolSetName::Quad}, Backdrop::Light};
    animated.framesAnnounced = paths.size();
    animated.storeRowsOnce = storeRowsOnce;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot create " + path);
    const auto start = std::chrono::steady_clock::now();
    WriteAnimatedHtml(out, frames, animated, path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long size = std::ftell(out);
    std::fclose(out);
    std::remove(path.c_str());
    return {size, seconds};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: animated_page_size COLUMNS DURATION_MS FRAME...\n", stderr);
        return 2;
    }
    try {
        const int columns = std::atoi(argv[1]);
        const auto durationMs = static_cast<std::uint32_t>(std::atoi(argv[2]));
        const std::vector<std::string> paths(argv + 3, argv + argc);
        const auto [shared, sharedSeconds] = WritePage(paths, columns, durationMs, true);
        const auto [apart, apartSeconds] = WritePage(paths, columns, durationMs, false);
        std::printf("frames %zu, columns %d\n", paths.size(), columns);
        std::printf("rows stored once: %ld bytes (%.2f s)\n", shared, sharedSeconds);
        std::printf("every row stored: %ld bytes (%.2f s)\n", apart, apartSeconds);
        std::printf("saved: %.1f %%\n",
                    100.0 * (1.0 - static_cast<double>(shared) / static_cast<double>(apart)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
