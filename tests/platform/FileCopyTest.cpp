#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/FileCopy.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

class FileCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaro-copy-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string File(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

TEST_F(FileCopyTest, ReplacesAnExistingTargetWithTheSourceAndItsPermissions) {
    Write(File("a.ini"), "new contents");
    fs::permissions(File("a.ini"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Write(File("a.bak"), "old, longer contents than the new ones");
    EXPECT_TRUE(CopyFileReplacing(File("a.ini"), File("a.bak")));
    EXPECT_EQ(Read(File("a.bak")), "new contents");
    EXPECT_EQ(fs::status(File("a.bak")).permissions(), fs::status(File("a.ini")).permissions());
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileCopyTest, CreatesAMissingTarget) {
    Write(File("a.ini"), "x");
    EXPECT_TRUE(CopyFileReplacing(File("a.ini"), File("a.bak")));
    EXPECT_EQ(Read(File("a.bak")), "x");
}

TEST_F(FileCopyTest, MissingSourceLeavesTheTargetAsItWas) {
    Write(File("a.ini"), "settings");
    EXPECT_FALSE(CopyFileReplacing(File("a.bak"), File("a.ini")));
    EXPECT_EQ(Read(File("a.ini")), "settings");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileCopyTest, FailuresLeaveNoTemporaryFilesBehind) {
    Write(File("a.ini"), "settings");
    fs::create_directory(File("dir"));
    // A folder in the target's place cannot be replaced by a file; a folder is no source.
    EXPECT_FALSE(CopyFileReplacing(File("a.ini"), File("dir")));
    EXPECT_FALSE(CopyFileReplacing(File("dir"), File("a.ini")));
    EXPECT_FALSE(CopyFileReplacing(File("a.ini"), File("missing/a.bak")));
    EXPECT_EQ(Read(File("a.ini")), "settings");
    EXPECT_EQ(Entries(), 2u);
}

}  // namespace
}  // namespace tessaro
