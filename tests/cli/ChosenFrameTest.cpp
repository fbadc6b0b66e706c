// --frame through the converter: one frame of an animation drawn as a still, in the run's look,
// from a file or standard input; a picture of fewer frames fails alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "InProcess.h"
#include "support/GifRecords.h"

namespace tessaro::cli::test {
namespace {

using tessaro::test::Drawn;
using tessaro::test::Gif;
using tessaro::test::Image;

// Three frames on a 4 × 4 screen of the palette red, green, blue: all red; green over the top
// left quarter; one blue pixel at the bottom right. Each frame keeps what the one before drew.
std::string ThreeFrames() {
    const auto bytes = Gif(4, 4,
                           {Image(Drawn{1, -1, 10, 0, 0, 4, 4, tessaro::test::Bytes(16, 0)}),
                            Image(Drawn{1, -1, 10, 0, 0, 2, 2, tessaro::test::Bytes(4, 1)}),
                            Image(Drawn{1, -1, 10, 3, 3, 1, 1, {2}})});
    return std::string(bytes.begin(), bytes.end());
}

// The composited frame as a still picture (frames counted from 1).
Rgba Composited(int frame, int x, int y) {
    if (frame >= 3 && x == 3 && y == 3) return {0, 0, 255, 255};
    if (frame >= 2 && x < 2 && y < 2) return {0, 255, 0, 255};
    return {255, 0, 0, 255};
}

TEST(ChosenFrame, FrameIsDrawnAsItsStillWouldBeInEachLook) {
    TempDir dir;
    const std::string gif = dir / "anim.gif";
    WriteFile(gif, ThreeFrames());
    // The ramp's pixel a cell, and the symbols' averaged areas.
    const std::vector<std::vector<std::string>> looks = {
        {"-f", "text", "--chars", ".:+#", "-w", "4"},
        {"-f", "ansi", "--color", "always", "--symbols", "quad", "--palette", "full", "-w", "2"},
    };
    for (const auto& look : looks) {
        auto with = [&](std::vector<std::string> more) {
            more.insert(more.begin(), look.begin(), look.end());
            return more;
        };
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(look[1] + " frame " + std::to_string(frame));
            const std::string still = dir / ("frame" + std::to_string(frame) + ".png");
            WritePng(still, 4, 4, [frame](int x, int y) { return Composited(frame, x, y); });
            const RunResult expected = RunInProcess(with({"-o", "-", still}));
            ASSERT_EQ(expected.status, 0) << expected.err;
            const std::string n = std::to_string(frame);
            const RunResult fromFile = RunInProcess(with({"--frame", n, "-o", "-", gif}));
            EXPECT_EQ(fromFile.status, 0) << fromFile.err;
            EXPECT_EQ(fromFile.out, expected.out);
            const RunResult fromStdin =
                RunInProcess(with({"--frame", n, "--type", "gif", "-"}), {.in = ThreeFrames()});
            EXPECT_EQ(fromStdin.out, expected.out);
            if (frame == 1) {
                // Without --frame a file or pipe gets the first frame, as before; a still picture
                // is its own frame 1.
                EXPECT_EQ(RunInProcess(with({"-o", "-", gif})).out, expected.out);
                EXPECT_EQ(RunInProcess(with({"--frame", "1", "-o", "-", still})).out, expected.out);
            }
        }
    }
}

TEST(ChosenFrame, PicturesOfFewerFramesFailAlone) {
    TempDir dir;
    WriteFile(dir / "anim.gif", ThreeFrames());
    WritePng(dir / "still.png", 4, 4, [](int x, int y) { return Composited(1, x, y); });
    const RunResult one = RunInProcess({"--frame", "4", "-o", "-", dir / "anim.gif"});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(one.err,
              "tessaro-convert: " + dir / "anim.gif" + ": has only 3 frames, not frame 4\n");
    EXPECT_EQ(one.out, "");
    const RunResult batch = RunInProcess(
        {"-q", "-j", "1", "--frame", "2", "-o", dir / "out/", dir / "anim.gif", dir / "still.png"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err,
              "tessaro-convert: " + dir / "still.png" + ": has only 1 frame, not frame 2\n");
    EXPECT_EQ(FilesIn(dir / "out"), std::vector<std::string>{"anim.html"});
}

}  // namespace
}  // namespace tessaro::cli::test
