/*
 * Drives AtomicFile against real temporary folders and checks the names, contents and permission
 * bits left on disk. Each case constructs the object on a final name, may write through Stream(),
 * then either calls Commit() to publish the bytes or lets the object go out of scope to discard
 * them. Failures are expected as IoError, with the system's reason at the end of the message.
 * Listing the folder afterwards shows whether a temporary file was left behind. Some cases change
 * the umask, which belongs to the whole process, and put it back at their end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Format.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace tessaro {
namespace {

using test::FilesIn;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Uses stat, not lstat, so a link reports the mode of the file it leads to. The mask drops the
// file type bits and keeps the permission, set-id and sticky bits. If stat fails, the test is
// marked failed and the zeroed struct gives 0.
mode_t PermissionsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(AtomicFile, FinalNameAppearsOnlyAtCommit) {
    TempDir dir;
    const std::string final = dir / "doc.html";
    AtomicFile file(final);
    std::fputs("<html>", file.Stream());
    // Without the flush the bytes could still sit in the stdio buffer, and the absence of the
    // final name would prove less.
    std::fflush(file.Stream());
    EXPECT_FALSE(std::filesystem::exists(final));
    EXPECT_EQ(std::filesystem::path(file.TempPath()).parent_path(), dir.path())
        << "the temporary file must be in the target folder so the rename cannot cross devices";
    file.Commit();
    EXPECT_EQ(ReadFile(final), "<html>");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"doc.html"});
}

TEST(AtomicFile, DroppedWithoutCommitLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string final = dir / "doc.html";
    WriteFile(final, "previous document");
    {
        // The inner scope ends the object's life before the checks, so its destructor has done the
        // cleaning up by then.
        AtomicFile file(final);
        std::fputs("half a document", file.Stream());
    }
    EXPECT_EQ(ReadFile(final), "previous document");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"doc.html"});
}

TEST(AtomicFile, PermissionsAreThoseOfAPlainCreate) {
    TempDir dir;
    // With this umask a plain create gives 0666 & ~027 = 0640, which differs from both 0600 and
    // the common 0644.
    const mode_t old = ::umask(027);
    {
        AtomicFile file(dir / "new.html");
        file.Commit();
    }
    ::umask(old);
    EXPECT_EQ(PermissionsOf(dir / "new.html"), 0640u) << "0666 less the umask, not mkstemp's 0600";

    WriteFile(dir / "kept.html", "x");
    ::chmod((dir / "kept.html").c_str(), 0604);
    // 0604 is not what the usual umask of 022 would give (0644), so finding it afterwards means it
    // was taken from the old file.
    AtomicFile replacing(dir / "kept.html");
    replacing.Commit();
    EXPECT_EQ(PermissionsOf(dir / "kept.html"), 0604u) << "a replaced file keeps its permissions";
}

TEST(AtomicFile, FailuresRaiseIoErrorNamingTheFile) {
    TempDir dir;
    const std::string missing = dir / "no/such/folder/doc.html";
    try {
        // The constructor itself must throw, before a caller has produced any output; reaching
        // FAIL() means it accepted a folder that does not exist.
        AtomicFile file(missing);
        FAIL();
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + missing + " kann nicht erstellt werden. No such file or directory");
    }
    EXPECT_THROW(AtomicFile{dir.path()}, IoError) << "a folder is no document";
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}

// Root may write any file, so the check runs in a child that has given up root; the folder and
// the file belong to that child's user, so the file's own mode is all that protects it.
// The program's own files are refused so too, though their name alone is replaced.
TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    for (const AtomicFile::Links links : {AtomicFile::Links::Follow, AtomicFile::Links::Replace}) {
        TempDir dir;
        const std::string readOnly = dir / "ro.html";
        WriteFile(readOnly, "protected");
        ::chmod(readOnly.c_str(), 0444);
        tessaro::test::HandToUnprivileged(dir.path());
        tessaro::test::HandToUnprivileged(readOnly);
        // The child can report only a number, since a gtest expectation failing there would not be
        // counted in the parent. Hence the outcome codes, compared after it ends.
        constexpr int kRefused = 0, kAccepted = 1, kOtherError = 2;
        const int outcome = tessaro::test::RunUnprivileged([&]() -> int {
            try {
                // Construction, writing and Commit() share one try block, so a refusal at any of
                // these steps counts.
                AtomicFile file(readOnly, links);
                std::fputs("replacement", file.Stream());
                file.Commit();
                return kAccepted;
            } catch (const IoError& e) {
                const std::string expected =
                    "Datei " + readOnly + " kann nicht erstellt werden. Permission denied";
                return e.what() == expected ? kRefused : kOtherError;
            }
        });
        EXPECT_EQ(outcome, kRefused) << "opening it for writing would be refused (1: replaced, "
                                        "2: refused for another reason)";
        EXPECT_EQ(ReadFile(readOnly), "protected");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"ro.html"});
    }
}

// A document goes where the user's link points, with the mode of the file there; a file the program
// keeps for itself replaces the link, whatever it points to, as a plain create would make it, and
// never creates the file a dangling link names.
TEST(AtomicFile, LinksAreFollowedForDocumentsAndReplacedOtherwise) {
    struct Case {
        const char* name;
        AtomicFile::Links links;
        bool targetExists;
    };
    const Case cases[] = {
        {"document through a link", AtomicFile::Links::Follow, true},
        {"document through a dangling link", AtomicFile::Links::Follow, false},
        {"own file over a link", AtomicFile::Links::Replace, true},
        {"own file over a dangling link", AtomicFile::Links::Replace, false},
    };
    const mode_t old = ::umask(022);
    for (const Case& c : cases) {
        const TempDir dir;
        // The target lives in a second folder, so the listing of the first shows the link's name
        // alone unless a temporary file stayed there.
        const TempDir elsewhere;
        const std::string target = elsewhere / "target";
        if (c.targetExists) {
            WriteFile(target, "target's own");
            ::chmod(target.c_str(), 0604);
        }
        const std::string link = dir / "link";
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        AtomicFile file(link, c.links);
        std::fputs("written", file.Stream());
        file.Commit();
        const bool follows = c.links == AtomicFile::Links::Follow;
        std::error_code ec;
        EXPECT_EQ(std::filesystem::is_symlink(link, ec), follows) << c.name;
        // Reading through the name works for both modes: it reaches the target if the link
        // survived, or the regular file that took its place.
        EXPECT_EQ(ReadFile(link), "written") << c.name;
        // Only following a link to an existing file yields 0604. A dangling target is newly
        // created, and a replaced link ignores its target's mode, so both get 0666 & ~022 = 0644.
        EXPECT_EQ(PermissionsOf(link), follows && c.targetExists ? 0604u : 0644u) << c.name;
        if (follows || c.targetExists) {
            EXPECT_EQ(ReadFile(target), follows ? "written" : "target's own") << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
        }
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"link"}) << c.name;
    }
    ::umask(old);
}

TEST(AtomicFile, VeryLongFinalNameStillGetsATemporaryName) {
    TempDir dir;
    // The name is 250 + 5 bytes, so a temporary name formed by simply adding characters to it
    // would be refused as too long.
    const std::string final = dir / (std::string(250, 'n') + ".html");  // 255 bytes: the limit
    AtomicFile file(final);
    std::fputs("ok", file.Stream());
    file.Commit();
    EXPECT_EQ(ReadFile(final), "ok");
}

}  // namespace
}  // namespace tessaro
