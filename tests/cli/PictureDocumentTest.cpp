// The page as a picture through the whole converter: -f png and -f svg are the engine's pictures
// of the run's cells at the cell size asked for, and their files are named for their format.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Fixtures.h"
#include "InProcess.h"

namespace tessaro::cli {
namespace {

using namespace test;

// The width and height a PNG's header declares.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto word = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The width and height an SVG's root declares.
std::pair<unsigned, unsigned> SvgSize(const std::string& text) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m,
                                  std::regex("<svg [^>]*width=\"([0-9]+)\" "
                                             "height=\"([0-9]+)\"")));
    if (m.empty()) return {0, 0};
    return {static_cast<unsigned>(std::stoul(m[1])), static_cast<unsigned>(std::stoul(m[2]))};
}

// 64 × 48 pixels at 10 columns and cell aspect 0.5: 4 lines of 10 cells, each cell of the size
// asked for, in the seed's look, the symbols' and the ramp's dithered cells alike.
TEST(PictureFormats, AreTheCellsAtTheCellSize) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, 64, 48, PhotoLike);
    const struct {
        const char* format;
        std::vector<std::string> options;
        unsigned width, height;
    } cases[] = {
        {"png", {}, 80, 64},
        {"svg", {}, 80, 64},
        {"png", {"--cell-size", "3x5"}, 30, 20},
        {"svg", {"--cell-size", "64x128"}, 640, 512},
        {"png", {"--symbols", "block,quad", "--cell-size", "1x1"}, 10, 4},
        {"svg", {"--symbols", "sextant"}, 80, 64},
        {"png", {"--dither", "ordered", "-m", "ascii"}, 80, 64},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-f",  c.format, "-w", "10", "--cell-aspect",
                                         "0.5", "-o",     "-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(picture);
        const RunResult run = RunInProcess(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto size = std::string(c.format) == "png" ? PngSize(run.out) : SvgSize(run.out);
        EXPECT_EQ(size, std::make_pair(c.width, c.height))
            << c.format << " " << (c.options.empty() ? "" : c.options.back());
    }
}

TEST(PictureFormats, FilesGetTheFormatsExtension) {
    TempDir dir;
    WritePng(dir / "p.jpg.png", 8, 6, PhotoLike);
    std::filesystem::create_directory(dir / "out");
    const RunResult beside = RunInProcess({"-q", "-f", "svg", "-w", "8", dir / "p.jpg.png"});
    ASSERT_EQ(beside.status, 0) << beside.err;
    const RunResult folder = RunInProcess(
        {"-q", "-f", "png", "-w", "8", "--type", "png", "-o", dir / "out", dir / "p.jpg.png", "-"},
        {.in = ReadFile(dir / "p.jpg.png")});
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"out", "p.jpg.png", "p.jpg.svg"}));
    EXPECT_EQ(FilesIn(dir / "out"), (std::vector<std::string>{"p.jpg.png", "stdin.png"}));
    EXPECT_EQ(PngSize(ReadFile(dir / "out/stdin.png")), std::make_pair(64u, 96u));
}

// A PNG named for its picture beside it would be the picture itself: it is refused, and the
// picture is kept as it was.
TEST(PictureFormats, APngNeverReplacesItsPicture) {
    TempDir dir;
    WritePng(dir / "p.png", 8, 6, PhotoLike);
    const std::string before = ReadFile(dir / "p.png");
    const RunResult run = RunInProcess({"-f", "png", dir / "p.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("is the picture itself"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir / "p.png"), before);
}

}  // namespace
}  // namespace tessaro::cli
