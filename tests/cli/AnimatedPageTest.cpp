// A page of a picture that moves plays it: the converter writes the animated page for -f html of
// an animation, with the file's timing and plays (or --loop's), its first frame's rows those of
// the frame's still page; everything else keeps today's page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "InProcess.h"
#include "support/GifRecords.h"

namespace tessaro::cli::test {
namespace {

using tessaro::test::Bytes;
using tessaro::test::Drawn;
using tessaro::test::Gif;
using tessaro::test::Image;
using tessaro::test::Netscape;

// A 4 × 4 screen: all red for 0.2 s, green over the top left quarter for 0.3 s, a blue pixel at
// the bottom right for 0.5 s; each frame keeps what the one before drew. `before` goes in front
// of the first image (a loop block).
std::string ThreeFrames(std::vector<Bytes> before = {}) {
    before.push_back(Image(Drawn{1, -1, 20, 0, 0, 4, 4, Bytes(16, 0)}));
    before.push_back(Image(Drawn{1, -1, 30, 0, 0, 2, 2, Bytes(4, 1)}));
    before.push_back(Image(Drawn{1, -1, 50, 3, 3, 1, 1, {2}}));
    const Bytes bytes = Gif(4, 4, before);
    return std::string(bytes.begin(), bytes.end());
}

// The lines of a page between <code> and </code>.
std::vector<std::string> BodyLines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t at = page.find("<code>\r\n");
    if (at == std::string::npos) return lines;
    for (at += 8; page.compare(at, 7, "</code>") != 0;) {
        const std::size_t end = page.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(page.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The rows an animated page shows before it moves (those marked "f"), one a line.
std::vector<std::string> FirstRows(const std::string& page) {
    std::vector<std::string> rows;
    for (const std::string& line : BodyLines(page)) {
        const std::size_t mark = line.find(" f\">");
        if (mark == std::string::npos) return {};
        const std::size_t start = mark + 4;
        rows.push_back(line.substr(start, line.find("</div>", start) - start));
    }
    return rows;
}

struct Case {
    const char* name;
    std::vector<Bytes> before;
    std::vector<std::string> options;
    std::string animation;  // as the page's rule says it
};

// Plays: no loop block plays once, a loop block of N repeats plays N + 1 times, 0 for ever;
// --loop decides over the file. The cycle is the frames' 200 + 300 + 500 ms.
TEST(AnimatedPage, TimingAndPlaysFromTheFileOrLoop) {
    TempDir dir;
    for (const Case& c : {
             Case{"no loop block", {}, {}, "1000ms step-end 1 both"},
             Case{"repeats twice", {tessaro::test::Netscape(2)}, {}, "1000ms step-end 3 both"},
             Case{"for ever", {tessaro::test::Netscape(0)}, {}, "1000ms step-end infinite both"},
             Case{"--loop over the file",
                  {tessaro::test::Netscape(0)},
                  {"--loop", "2"},
                  "1000ms step-end 2 both"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string gif = dir / "anim.gif";
        WriteFile(gif, ThreeFrames(c.before));
        std::vector<std::string> args = {"-f",   "html", "-w", "4", "--chars",
                                         ".:+#", "-o",   "-",  gif};
        args.insert(args.begin(), c.options.begin(), c.options.end());
        const RunResult run = RunInProcess(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("animation:" + c.animation + "}"), std::string::npos);
        EXPECT_NE(run.out.find("@keyframes"), std::string::npos);
    }
}

// What the page shows before it moves is the first frame's still page, row for row, in each look;
// --frame gives that frame's still page itself.
TEST(AnimatedPage, FirstRowsAreTheFirstFramesStillPage) {
    TempDir dir;
    const std::string gif = dir / "anim.gif";
    WriteFile(gif, ThreeFrames());
    for (const std::vector<std::string>& look :
         {std::vector<std::string>{"--chars", ".:+#"},
          std::vector<std::string>{"--symbols", "quad", "-w", "2"},
          std::vector<std::string>{"--chars", ".:+#", "--dither", "ordered"}}) {
        SCOPED_TRACE(look[1]);
        auto run = [&](std::vector<std::string> more) {
            std::vector<std::string> args = {"-f", "html", "-w", "4"};
            args.insert(args.end(), look.begin(), look.end());
            args.insert(args.end(), more.begin(), more.end());
            return RunInProcess(args);
        };
        const RunResult page = run({"-o", "-", gif});
        const RunResult still = run({"--frame", "1", "-o", "-", gif});
        ASSERT_EQ(page.status, 0) << page.err;
        ASSERT_EQ(still.status, 0) << still.err;
        EXPECT_EQ(still.out.find("@keyframes"), std::string::npos);
        ASSERT_FALSE(BodyLines(still.out).empty());
        EXPECT_EQ(FirstRows(page.out), BodyLines(still.out));
    }
}

// A GIF of one frame, and an animation on standard input (read once, as it comes), keep the still
// page.
TEST(AnimatedPage, StillPicturesAndStandardInputKeepTheStillPage) {
    TempDir dir;
    const Bytes oneFrame = Gif(4, 4, {Image(Drawn{1, -1, 20, 0, 0, 4, 4, Bytes(16, 2)})});
    WriteFile(dir / "one.gif", std::string(oneFrame.begin(), oneFrame.end()));
    WriteFile(dir / "anim.gif", ThreeFrames());
    const RunResult one =
        RunInProcess({"-f", "html", "-w", "4", "--chars", ".:+#", "-o", "-", dir / "one.gif"});
    const RunResult oneStill = RunInProcess(
        {"-f", "html", "-w", "4", "--chars", ".:+#", "--frame", "1", "-o", "-", dir / "one.gif"});
    EXPECT_EQ(one.out, oneStill.out);
    const RunResult piped = RunInProcess(
        {"-f", "html", "-w", "4", "--chars", ".:+#", "--type", "gif", "-"}, {.in = ThreeFrames()});
    const RunResult first = RunInProcess(
        {"-f", "html", "-w", "4", "--chars", ".:+#", "--frame", "1", "-o", "-", dir / "anim.gif"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, first.out);
}

// A damaged frame after good ones fails the picture and leaves no page, not even a part of one.
TEST(AnimatedPage, DamagedFrameLeavesNoPage) {
    TempDir dir;
    std::string cut = ThreeFrames();
    cut.resize(cut.size() - 6);
    WriteFile(dir / "cut.gif", cut);
    const RunResult run =
        RunInProcess({"-q", "-f", "html", "-w", "4", "-o", dir / "out/", dir / "cut.gif"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("damaged GIF picture"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(dir / "out"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaro::cli::test
