// A file the program keeps for itself is read only when it is a regular file at that very name:
// whatever else stands there was put there by someone else and must neither choose what is read
// nor hang the reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "base/File.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::TempDir;

TEST(ReadOwnFile, ReadsOnlyARegularFileWithinTheLimit) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> place;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a file of the limit's size",
         [](const TempDir& d) {
             test::WriteFile(d / "f", "12345678");
             return d / "f";
         },
         "12345678"},
        {"an empty file",
         [](const TempDir& d) {
             test::WriteFile(d / "f", "");
             return d / "f";
         },
         ""},
        {"a byte over the limit",
         [](const TempDir& d) {
             test::WriteFile(d / "f", "123456789");
             return d / "f";
         },
         std::nullopt},
        {"a link to a file",
         [](const TempDir& d) {
             test::WriteFile(d / "target", "planted");
             EXPECT_EQ(::symlink((d / "target").c_str(), (d / "f").c_str()), 0);
             return d / "f";
         },
         std::nullopt},
        {"a folder",
         [](const TempDir& d) {
             EXPECT_EQ(::mkdir((d / "f").c_str(), 0700), 0);
             return d / "f";
         },
         std::nullopt},
        {"nothing", [](const TempDir& d) { return d / "f"; }, std::nullopt},
        {"a device", [](const TempDir&) { return std::string("/dev/zero"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        const std::string path = c.place(dir);
        EXPECT_EQ(ReadOwnFile(path, 8), c.expected) << c.name;
    }
}

// Opening a pipe for reading waits for a writer, which nobody will ever be.
TEST(ReadOwnFile, APipeIsRefusedAtOnce) {
    const TempDir dir;
    const std::string fifo = dir / "f";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::optional<std::string> read = "not yet read";
    EXPECT_TRUE(test::FinishesBesidePipe(fifo, [&] { read = ReadOwnFile(fifo, 100); }));
    EXPECT_EQ(read, std::nullopt);
}

}  // namespace
}  // namespace tessaro
