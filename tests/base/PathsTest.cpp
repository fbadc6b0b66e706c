/*
 * Checks how paths are taken apart and rebuilt: finding an extension, replacing one, and making a
 * name absolute. The extension cases are pure text and touch no disk. The last test needs a real
 * folder, because it moves the whole process into it and then deletes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Paths.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

TEST(ExtensionOf, IsTheTextAfterTheLastDotOfTheFileName) {
    struct Case {
        const char* path;
        const char* extension;
    };
    // A dot counts only after the last slash, so "photos.d/scan" has no extension, while the
    // leading dot of ".hidden" does count and gives "hidden". Case is kept as written.
    const Case cases[] = {
        {"/home/u/pic.png", "png"},
        {"/home/u/PICTURE.PNG", "PNG"},
        {"archive.tar.gz", "gz"},
        {"/home/u/photos.d/scan", ""},
        {"/home/u/.hidden", "hidden"},
        {"/home/u/trailing.", ""},
        {"noext", ""},
        {"", ""},
        {"/home/u.v/", ""},
        {"relative/dir.x/y.jpg", "jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    }
}

struct HtmlExtensionCase {
    const char* path;
    const char* expected;
};

TEST(ForceHtmlExtension, ReplacesOrAppendsTheExtension) {
    // Only the last extension goes: "picture.tar.gz" becomes "picture.tar.html". A leading dot
    // starts an extension here, so ".hidden" becomes ".html".
    const HtmlExtensionCase cases[] = {
        {"picture.txt", "picture.html"},
        {"picture", "picture.html"},
        {"picture.html", "picture.html"},
        {"a.b/picture", "a.b/picture.html"},
        {"/home/u/a.b/picture.tar.gz", "/home/u/a.b/picture.tar.html"},
        {"picture.", "picture.html"},
        {"dir/.hidden", "dir/.html"},
        {"C:\\x\\y.txt", "C:\\x\\y.html"},  // backslash is no separator here
        {"", ".html"},
    };
    for (const auto& c : cases) EXPECT_EQ(ForceHtmlExtension(c.path), c.expected) << c.path;
}

struct ExtensionCase {
    const char* path;
    const char* replaced;
};

class ReplaceExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ReplaceExtensionTest, ReplacesOrAppends) {
    EXPECT_EQ(ReplaceExtension(GetParam().path, ".zip"), GetParam().replaced);
}

// Unlike ForceHtmlExtension, a name that only starts with a dot is kept whole: ".hidden" becomes
// ".hidden.zip", not ".zip".
INSTANTIATE_TEST_SUITE_P(
    Paths, ReplaceExtensionTest,
    ::testing::Values(ExtensionCase{"/home/u/update.exe", "/home/u/update.zip"},
                      ExtensionCase{"/home/u/update", "/home/u/update.zip"},
                      ExtensionCase{"/home/u/update.zip", "/home/u/update.zip"},
                      ExtensionCase{"/home/u/UPDATE.EXE", "/home/u/UPDATE.zip"},
                      ExtensionCase{"/home/u.v/update", "/home/u.v/update.zip"},
                      ExtensionCase{"/home/u/.hidden", "/home/u/.hidden.zip"},
                      ExtensionCase{"/home/u/name.", "/home/u/name.zip"},
                      ExtensionCase{"relative.tar.gz", "relative.tar.zip"}));

// A document is named to whoever opens it by its absolute, normalised path; when the working
// folder is gone (removed under the program) a relative name stays as the user gave it.
TEST(AbsolutePath, NormalisesAgainstTheWorkingFolderOrKeepsTheNameWithoutOne) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const test::TempDir temp;
    // The system reports the working folder with links resolved, so the expected paths must be
    // built from the resolved name too.
    const fs::path folder = fs::canonical(temp.path());
    fs::current_path(folder);
    // No folder "a" exists, so "a/.." has to be folded as text.
    EXPECT_EQ(AbsolutePath("a/../b.html"), (folder / "b.html").string());
    EXPECT_EQ(AbsolutePath("./b.html"), (folder / "b.html").string());
    EXPECT_EQ(AbsolutePath("/x/./y/../z.html"), "/x/z.html");
    // Works only while the folder is empty, so nothing may be created in it above.
    fs::remove(folder);
    EXPECT_EQ(AbsolutePath("a/../b.html"), "a/../b.html");
    EXPECT_EQ(AbsolutePath("/x/./y/../z.html"), "/x/z.html");
    // The working folder belongs to the whole process, and later tests would otherwise run in a
    // deleted one.
    fs::current_path(before);
}

}  // namespace
}  // namespace tessaro
