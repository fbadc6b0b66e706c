/*
 * Pins how the update code builds its strings: the archive name from a program's path, the
 * download addresses from a site and that name, and the mail address and homepage. The tables of
 * cases feed parameterized tests, one run per row, while the plain tests compare literal results.
 * No test here sends a request or shares state with another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "update/BuildConstants.h"
#include "update/UpdateUrls.h"

namespace tessaro {
namespace {

struct ArchiveNameCase {
    const char* executable;
    const char* archiveName;
};

class ArchiveNameTest : public ::testing::TestWithParam<ArchiveNameCase> {};

TEST_P(ArchiveNameTest, FromTheProgramsFileName) {
    EXPECT_EQ(ArchiveNameFor(GetParam().executable), GetParam().archiveName);
}

// Folder and extension go, the rest is lowered and .zip is added: /opt/my.tool.exe loses only its
// last extension and becomes my.tool.zip. An empty path still yields the bare suffix.
INSTANTIATE_TEST_SUITE_P(
    Programs, ArchiveNameTest,
    ::testing::Values(ArchiveNameCase{"/usr/bin/Tessaro.exe", "tessaro.zip"},
                      ArchiveNameCase{"/opt/MYTOOL.EXE", "mytool.zip"},
                      // Only A to Z are lowered; the bytes of Ä stay as they are.
                      ArchiveNameCase{"/opt/\xC3\x84PFEL.EXE", "\xC3\x84pfel.zip"},
                      ArchiveNameCase{"/opt/my.tool.exe", "my.tool.zip"},
                      ArchiveNameCase{"/usr/bin/tessaro", "tessaro.zip"},
                      // A point in a folder name is no extension of the program.
                      ArchiveNameCase{"/opt/v1.2/Tessaro", "tessaro.zip"},
                      ArchiveNameCase{"", ".zip"}));

TEST(UpdateUrlTest, FilesLieInTheDownloadFolderOfTheSite) {
    const std::string base = DownloadBase("https://example.org");
    EXPECT_EQ(base, "https://example.org/download/");
    EXPECT_EQ(DownloadBase("https://example.org///"), base);
    EXPECT_EQ(DownloadBase("http://127.0.0.1:8080/mirror/"),
              "http://127.0.0.1:8080/mirror/download/");
    // The version file takes its name from the archive, with .ver in place of .zip.
    EXPECT_EQ(VersionFileUrl(base, "tessaro.zip"), "https://example.org/download/tessaro.ver");
    EXPECT_EQ(ArchiveUrl(base, "tessaro.zip"), "https://example.org/download/tessaro.zip");
}

TEST(UpdateUrlTest, NamesAreEscapedSoTheyStayOneFileName) {
    const std::string base = "https://example.org/download/";
    EXPECT_EQ(ArchiveUrl(base, "my tool.zip"), base + "my%20tool.zip");
    // Escaping works byte by byte, so the two UTF-8 bytes C3 A4 become %C3%A4.
    EXPECT_EQ(VersionFileUrl(base, "\xC3\xA4.zip"), base + "%C3%A4.ver");
    // Characters that would end the path or climb out of the folder.
    EXPECT_EQ(ArchiveUrl(base, "a?b#c/../d%.zip"), base + "a%3Fb%23c%2F..%2Fd%25.zip");
}

// A null environment stands for a variable that is not set; the rows expect an empty one to count
// the same.
struct BaseCase {
    const char* environment;
    const char* buildSetting;
    const char* expected;
};

class UpdateBaseTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(UpdateBaseTest, EnvironmentThenBuildSettingThenHomepage) {
    EXPECT_EQ(
        ResolveUpdateBase(GetParam().environment, GetParam().buildSetting, "https://home.example"),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UpdateBaseTest,
    ::testing::Values(BaseCase{"http://127.0.0.1:9", "https://built.example", "http://127.0.0.1:9"},
                      BaseCase{"", "https://built.example", "https://built.example"},
                      BaseCase{nullptr, "https://built.example", "https://built.example"},
                      BaseCase{nullptr, "", "https://home.example"},
                      BaseCase{"", "", "https://home.example"}));

TEST(MailAddressTest, DisplayNameInQuotesAndAddressInBrackets) {
    EXPECT_EQ(MailAddressWithName("Tessaro", "support@example.org"),
              "\"Tessaro\" <support@example.org>");
    // An address that already carries a display name comes back unchanged instead of getting a
    // second one.
    EXPECT_EQ(MailAddressWithName("Tessaro", "\"Someone\" <a@example.org>"),
              "\"Someone\" <a@example.org>");
    EXPECT_EQ(BuiltInMailAddress().front(), '"');
    EXPECT_EQ(BuiltInMailAddress().back(), '>');
}

TEST(HomepageTest, HasNoClosingSlash) {
    // ASSERT ends the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(BuiltInHomepage().empty());
    EXPECT_NE(BuiltInHomepage().back(), '/');
}

}  // namespace
}  // namespace tessaro
