/*
 * Tests CopyFileReplacing on real files in a temporary folder: contents, permissions and reported
 * errors. Counting the folder's entries after a copy reveals leftover temporary files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/FileCopy.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

class FileCopyTest : public ::testing::Test {
  protected:
    std::string File(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& file, const std::string& bytes) {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the next call.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so comparing with non-empty contents also proves
    // that the file exists.
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    // Must stay above dir_, which is initialised from it.
    const test::TempDir temp_;
    const fs::path dir_{temp_.path()};
};

TEST_F(FileCopyTest, ReplacesAnExistingTargetWithTheSourceAndItsPermissions) {
    Write(File("a.ini"), "new contents");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so permissions
    // that weren't copied show up.
    fs::permissions(File("a.ini"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // 38 characters against 12: overwriting without truncating would leave a tail.
    Write(File("a.bak"), "old, longer contents than the new ones");
    EXPECT_EQ(CopyFileReplacing(File("a.ini"), File("a.bak")), std::nullopt);
    EXPECT_EQ(Read(File("a.bak")), "new contents");
    EXPECT_EQ(fs::status(File("a.bak")).permissions(), fs::status(File("a.ini")).permissions());
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileCopyTest, CreatesAMissingTarget) {
    Write(File("a.ini"), "x");
    EXPECT_EQ(CopyFileReplacing(File("a.ini"), File("a.bak")), std::nullopt);
    EXPECT_EQ(Read(File("a.bak")), "x");
}

// Each failure names its reason, the file it concerns and the system's cause, and leaves both
// files as they were, with no temporary file behind.
TEST_F(FileCopyTest, FailuresSayWhyAndLeaveTheFilesAsTheyWere) {
    Write(File("a.ini"), "settings");
    fs::create_directory(File("dir"));
    struct Case {
        const char* from;
        const char* to;
        ErrorReason reason;
        const char* path;
        int systemError;
    };
    const Case cases[] = {
        {"a.bak", "a.ini", ErrorReason::CannotOpen, "a.bak", ENOENT},
        // A folder is no source; a folder in the target's place cannot be replaced by a file.
        {"dir", "a.ini", ErrorReason::CannotOpen, "dir", EISDIR},
        {"a.ini", "dir", ErrorReason::CannotCreate, "dir", EISDIR},
        {"a.ini", "missing/a.bak", ErrorReason::CannotCreate, "missing/a.bak", ENOENT},
    };
    // The cases share one folder, so each relies on the one before having changed nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const std::optional<ErrorDetail> failure = CopyFileReplacing(File(c.from), File(c.to));
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->path, File(c.path));
        EXPECT_EQ(failure->systemError, c.systemError);
        // a.ini is the target in the first two cases and the source in the last two.
        EXPECT_EQ(Read(File("a.ini")), "settings");
        // Only a.ini and dir may exist, so a stray a.bak would count as well.
        EXPECT_EQ(Entries(), 2u);
    }
}

}  // namespace
}  // namespace tessaro
