// The ascii symbols' shapes are measured where a styled page draws them: in its 8 x 16 cell
// drawn three times as large, the font scaled so that its advance is the cell's width exactly,
// standing on the cell's baseline. A font of rectangles with known edges (tests/data/fonts,
// made by make-ruler-font.py) shows each sub-sample's ink exactly.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Symbols.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

constexpr std::size_t kCharacters = 95;

struct Measured {
    std::vector<SubsampleInk> cells;  // ' ' to '~'
    std::string fontFile;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Every printable character as FontconfigCellGlyphSource measures it where fontconfig knows no
// font but the ruler. Fontconfig reads its configuration once a process, so this runs in a
// child of its own.
std::optional<Measured> MeasureWithRuler(const test::TempDir& dir) {
    const std::string fonts = dir / "fonts";
    std::filesystem::create_directory(fonts);
    test::WriteFile(fonts + "/ruler.ttf",
                    test::ReadFile(std::string(TESSARO_TEST_DATA) + "/fonts/ruler.ttf"));
    const std::string configuration = dir / "fonts.conf";
    test::WriteFile(configuration, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts +
                                       "</dir><cachedir>" + dir / "fc-cache" +
                                       "</cachedir></fontconfig>\n");
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        bool sent = false;
        try {
            setenv("FONTCONFIG_FILE", configuration.c_str(), 1);
            FcInitReinitialize();
            FontconfigCellGlyphSource glyphs;
            sent = true;
            for (char c = ' '; c <= '~'; ++c) {
                const SubsampleInk ink = glyphs.Cover(c);
                sent = sent && WriteAll(fds[1], ink.data(), ink.size());
            }
            const std::string file = glyphs.FontFile();
            sent = sent && WriteAll(fds[1], file.data(), file.size());
        } catch (...) {
            sent = false;
        }
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || bytes.size() < kCharacters * kMaskBits)
        return std::nullopt;
    Measured measured;
    for (std::size_t i = 0; i < kCharacters; ++i) {
        SubsampleInk ink{};
        for (std::size_t k = 0; k < ink.size(); ++k)
            ink[k] = static_cast<std::uint8_t>(bytes[i * kMaskBits + k]);
        measured.cells.push_back(ink);
    }
    measured.fontFile = bytes.substr(kCharacters * kMaskBits);
    return measured;
}

// The sub-samples a rectangle of the ruler covers wholly: columns [left, right) of 8 and rows
// [top, bottom) of 12; every other sub-sample holds no ink at all.
struct Inked {
    int left, top, right, bottom;
};

TEST(AsciiCellShapes, AreMeasuredInThePageCellAtTheExactAdvance) {
    test::TempDir dir;
    const std::optional<Measured> measured = MeasureWithRuler(dir);
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(measured->fontFile, dir / "fonts/ruler.ttf");
    const struct {
        char c;
        Inked inked;
    } cases[] = {
        // Its advance wide, 12 px below the baseline and 36 above: the whole cell, so the cell
        // is the advance wide and 48 px tall with the baseline 36 px below its top.
        {'#', {0, 0, 8, 12}},
        // Half the advance across, 12 px up from the baseline: an edge at 44 px per em, the
        // whole pixels nearest, would ink the fifth column and the sixth row a little.
        {'.', {0, 6, 4, 9}},
        // Below the baseline: the bottom quarter, 4 px a sub-sample row.
        {'_', {0, 9, 8, 12}},
        // Half of it above the cell's top, which the page does not show either.
        {'^', {4, 0, 8, 3}},
        // Twice the cell on every side: still the cell, not beyond.
        {'T', {0, 0, 8, 12}},
        // No outline.
        {'A', {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const SubsampleInk& ink = measured->cells[static_cast<std::size_t>(c.c - ' ')];
        for (int y = 0; y < kSymbolGrid.y; ++y) {
            for (int x = 0; x < kSymbolGrid.x; ++x) {
                const bool inside = x >= c.inked.left && x < c.inked.right && y >= c.inked.top &&
                                    y < c.inked.bottom;
                EXPECT_EQ(ink[static_cast<std::size_t>(y * kSymbolGrid.x + x)], inside ? 255 : 0)
                    << "'" << c.c << "' sub-sample " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tessaro
