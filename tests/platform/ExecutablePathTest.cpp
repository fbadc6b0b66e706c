/*
 * Checks that ExecutablePath gives an absolute path to an existing regular file; the expected name
 * ties it to the platform_tests binary.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ExecutablePath.h"

namespace tessaro {
namespace {

TEST(ExecutablePathTest, NamesTheRunningTestProgram) {
    const std::filesystem::path path = ExecutablePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "platform_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
}  // namespace tessaro
