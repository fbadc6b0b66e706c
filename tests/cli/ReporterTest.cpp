/*
 * Checks what a user sees of progress and errors: the text ProgressLine builds for a given width,
 * and what Reporter writes while files finish or fail. Reporter writes into a temporary file that
 * Captured reads back, and Screen turns those bytes into visible lines, so the test with progress
 * on compares the picture and not the way it was drawn. With progress off the raw bytes are
 * compared, because there a stray control byte is the very thing to catch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Reporter.h"

namespace tessaro::cli {
namespace {

// What a terminal shows after the bytes: "\r" returns to the start of the line and later
// characters overwrite earlier ones, "\n" starts a new line.
std::vector<std::string> Screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (char c : bytes) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            // Only the columns reached are replaced: "abc\rX" shows "Xbc", so the rest of a
            // longer, older text stays visible unless it is overwritten with blanks.
            std::string& line = lines.back();
            if (column < line.size())
                line[column] = c;
            else
                line.push_back(c);
            ++column;
        }
    }
    // Blanks that wiped an older text cannot be seen, so they are cut. On a line of blanks alone
    // find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the line.
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

class Captured {
  public:
    Captured() : file_(std::tmpfile()) {}
    ~Captured() { std::fclose(file_); }
    std::FILE* get() { return file_; }
    // Returns everything written since the start, not just what is new. Reading on to EOF leaves
    // the position at the end, and C lets output follow input there without a seek, so the
    // reporter can go on writing after each call.
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

  private:
    std::FILE* file_;
};

TEST(ProgressLine, FitsTheTerminalByDroppingTheStartOfTheName) {
    struct Case {
        std::size_t done, total;
        std::string name;
        std::size_t columns;
        std::string expected;
    };
    // In the last case 16 of the 17 columns may be used and "[1/2] ..." takes 9. The 7 bytes left
    // would begin with the second half of a "ü", so 6 are kept and the line has 15.
    const std::vector<Case> cases = {
        {1, 3, "a.png", 80, "[1/3] a.png"},
        {12, 120, "photos/2024/holiday.jpg", 80, "[12/120] photos/2024/holiday.jpg"},
        {1, 3, "abcdefghij.png", 16, "[1/3] ...ij.png"},  // 15 of 16 columns, last one free
        {1, 3, "abcdefghij.png", 5, "[1/3"},
        {1, 3, "x", 0, ""},
        // Cut in the middle of "ü" (two bytes): the cut moves past it, never halves it.
        {1, 2, "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC.png", 17, "[1/2] ...\xC3\xBC.png"},
    };
    for (const auto& c : cases) {
        const std::string line = ProgressLine(c.done, c.total, c.name, c.columns);
        EXPECT_EQ(line, c.expected) << c.name << " in " << c.columns;
        // One column stays free. The maximum with 1 is for a width of 0, where the empty line must
        // still pass as 0 < 1.
        EXPECT_LT(line.size(), std::max<std::size_t>(c.columns, 1));
    }
}

TEST(Reporter, ProgressIsRewrittenInPlaceAndGoneAtTheEnd) {
    Captured err;
    Reporter reporter(err.get(), true, 3, 80);
    reporter.Finished("a.png");
    reporter.Finished("longer-name.png");
    EXPECT_EQ(Screen(err.Text()), std::vector<std::string>{"[2/3] longer-name.png"});
    // A failure counts as a file done: two finished and one failed make 3 of 3.
    reporter.Failed("b.png", "damaged BMP picture (or not one at all)");
    EXPECT_EQ(
        Screen(err.Text()),
        (std::vector<std::string>{"tessaro-convert: b.png: damaged BMP picture (or not one at all)", "[3/3] b.png"}))
        << "the error stands on its own line, the progress line follows it";
    reporter.Close();
    // The newline after the error opened a second line. Close blanks the progress text there,
    // which leaves an empty last line.
    EXPECT_EQ(Screen(err.Text()),
              (std::vector<std::string>{"tessaro-convert: b.png: damaged BMP picture (or not one at all)", ""}));
}

TEST(Reporter, WithoutProgressOnlyErrorLinesAppear) {
    Captured err;
    Reporter reporter(err.get(), false, 3, 80);
    reporter.Finished("a.png");
    reporter.Failed("b.gif", "unsupported picture type .gif");
    reporter.Finished("c.png");
    reporter.Close();
    EXPECT_EQ(err.Text(), "tessaro-convert: b.gif: unsupported picture type .gif\n")
        << "no carriage returns or blanks for pipes and logs";
}

}  // namespace
}  // namespace tessaro::cli
