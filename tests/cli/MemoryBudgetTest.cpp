#include <gtest/gtest.h>

#include <filesystem>

#include "Fixtures.h"
#include "InProcess.h"
#include "cli/Batch.h"
#include "cli/MemoryBudget.h"
#include "cli/Sizes.h"
#include "intake/BudgetError.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro::cli {
namespace {

using namespace test;

TEST(FormatSize, BinaryUnitsOneDecimalBelowTen) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {std::uint64_t{256} << 20, "256 MiB"},
        {(1 << 20) - 1, "1.0 MiB"},
        {std::uint64_t{2} << 30, "2.0 GiB"},
        {std::uint64_t{10} << 30, "10 GiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSize(bytes), text) << bytes;
}

// A picture over its budget is reported by the batch in English, with the limit and the way
// to raise it.
TEST(MemoryBudget, RefusalSaysWhichLimitAndHowToRaiseIt) {
    const auto message = [](const BudgetError& e) { return MessageOf(std::make_exception_ptr(e)); };
    EXPECT_EQ(
        message(BudgetError(ErrorReason::MemoryBudgetOver, std::uint64_t{2} << 30, 256 << 20)),
        "picture needs 2.0 GiB of working memory, over the limit of 256 MiB (raise it with "
        "--memory-limit)");
    EXPECT_EQ(message(BudgetError(ErrorReason::ScanBudgetOver, 5000, 1000)),
              "picture needs too much decoding work (5000 blocks, over the limit of 1000): too "
              "many progressive scans (raise it with --scan-limit)");
    EXPECT_EQ(message(BudgetError(ErrorReason::CellBudgetOver, 256000000, 104857600)),
              "document would have 256000000 characters, over the limit of 104857600 (raise it "
              "with --cell-limit)");
    EXPECT_EQ(message(BudgetError(ErrorReason::FrameBudgetOver, 1073750016, 1073741824)),
              "animation has too many frames: 1073750016 pixels of frames, over the limit of "
              "1073741824");
    EXPECT_EQ(message(BudgetError(ErrorReason::PageBudgetOver, std::uint64_t{600} << 20,
                                  std::uint64_t{512} << 20)),
              "the animated page could take 600 MiB, over the limit of 512 MiB (choose a smaller "
              "--width, or one frame with --frame)");
}

// A picture of 1 × 40000 pixels asks for 3.2 million lines at the default 80 columns: the
// document is refused before its scaled picture is made, and nothing is written. A document of
// exactly the limit's characters is made; one more is refused.
TEST(MemoryBudget, DocumentOverTheCellLimitIsRefusedBeforeItIsMade) {
    TempDir dir;
    const std::string tall = dir / "tall.png";
    WritePng(tall, 1, 40000, [](int, int y) {
        return Rgba{static_cast<std::uint8_t>(y), 0, 0, 255};
    });
    const RunResult bomb =
        RunInProcess({"-q", "-m", "mono", "-f", "text", "-o", dir / "bomb.txt", tall});
    EXPECT_EQ(bomb.status, 2);
    EXPECT_NE(bomb.err.find("document would have 256000000 characters, over the limit of "
                            "104857600 (raise it with --cell-limit)"),
              std::string::npos)
        << bomb.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "bomb.txt"));

    // -w 3: 3 columns of 120000 lines, 360000 characters
    const auto run = [&](const char* limit) {
        return RunInProcess({"-q", "-m", "mono", "-f", "text", "-w", "3", "--cell-limit", limit,
                             "-o", dir / "fits.txt", tall});
    };
    EXPECT_EQ(run("360000").status, 0);
    EXPECT_EQ(run("359999").status, 2);
}

// A 1 × 1 picture at 1600 columns and cell aspect 1 is 2.56 million cells: with a symbol style,
// 983 MB of 8 × 12 sub-samples and 41 MB of matched cells. At 2121 columns the sub-samples would
// pass what any raster may hold. Both are refused by the memory limit, naming it, and nothing is
// written; the same limit raised lets a small one through.
TEST(MemoryBudget, SymbolStylesChargeTheirSubSamplesAndCells) {
    TempDir dir;
    const std::string dot = dir / "dot.png";
    WritePng(dot, 1, 1, [](int, int) { return Rgba{10, 200, 30, 255}; });
    const struct {
        const char* width;
        const char* needs;
    } cases[] = {{"1600", "977 MiB"}, {"2121", "1.7 GiB"}};
    for (const auto& c : cases) {
        const RunResult bomb = RunInProcess({"-q", "--symbols", "block", "-w", c.width,
                                             "--cell-aspect", "1", "-o", dir / "bomb.html", dot});
        EXPECT_EQ(bomb.status, 2);
        EXPECT_EQ(bomb.err, "tessaro-convert: " + dot + ": picture needs " + c.needs +
                                " of working memory, over the limit of 256 MiB (raise it with "
                                "--memory-limit)\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "bomb.html"));
    }
    // 40 × 40 cells: 614400 bytes of sub-samples, 15360 of sums, 27616 of cells, a row of 4
    const auto small = [&](const char* limit) {
        return RunInProcess({"-q", "--symbols", "block", "-w", "40", "--cell-aspect", "1",
                             "--memory-limit", limit, "-o", dir / "small.html", dot});
    };
    EXPECT_EQ(small("657380").status, 0);
    EXPECT_EQ(small("657379").status, 2);
}

TEST(MemoryBudget, JobsFitIntoTheAvailableMemory) {
    constexpr std::uint64_t MiB = 1 << 20;
    struct Case {
        unsigned requested;
        std::uint64_t perPicture;
        std::optional<std::uint64_t> available;
        unsigned jobs;
    };
    const std::vector<Case> cases = {
        {8, 256 * MiB, 4096 * MiB, 8},  {64, 256 * MiB, 4096 * MiB, 16},
        {64, 256 * MiB, 100 * MiB, 1},  {4, 256 * MiB, std::nullopt, 4},
        {1024, 1 * MiB, 1 << 30, 1024}, {3, 256 * MiB, 767 * MiB, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobsWithinMemory(c.requested, c.perPicture, c.available), c.jobs)
            << c.requested << " jobs";
}

TEST(MemoryBudget, AvailableMemoryIsReadFromMeminfo) {
    TempDir dir;
    WriteFile(dir / "meminfo",
              "MemTotal:       16318412 kB\nMemFree:         1234567 kB\n"
              "MemAvailable:    8000000 kB\nBuffers:          123 kB\n");
    EXPECT_EQ(AvailableMemory((dir / "meminfo").c_str()), std::uint64_t{8000000} * 1024);
    WriteFile(dir / "old", "MemTotal: 1 kB\nMemFree: 1 kB\n");
    EXPECT_EQ(AvailableMemory((dir / "old").c_str()), std::nullopt);
    EXPECT_EQ(AvailableMemory((dir / "missing").c_str()), std::nullopt);
    EXPECT_TRUE(AvailableMemory().has_value()) << "this machine has /proc/meminfo";
}

}  // namespace
}  // namespace tessaro::cli
