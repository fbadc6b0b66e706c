// Standard input is copied to a temporary file before a reader sees it: only a picture of the
// announced kind, only up to the limit, under $TMPDIR, and from a non-blocking pipe too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Fixtures.h"
#include "base/Error.h"
#include "base/Format.h"
#include "cli/StdinSpool.h"

namespace tessaro::cli {
namespace {

using namespace test;
using namespace std::string_literals;

// Checks the signature test on its own, then the copying of a stream into a temporary file. Input
// comes from a device, a file or a pipe, goes through SpoolToTempFile, and the returned stream is
// read back with Contents. Contents starts at the stream's current position and does not rewind,
// so an equal result also shows that the copy is handed over positioned at its first byte. TMPDIR
// belongs to the whole process, so the tests that change it put it back before they compare
// results.
std::string Contents(std::FILE* f) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    return text;
}

TEST(BeginsLike, EachKindByItsSignature) {
    struct Case {
        const char* kind;
        std::string head;
        bool fits;
    };
    // Four bytes and 36 zeros put " EMF" at offset 40. The s suffix matters: a plain literal would
    // end at its first zero byte.
    const std::string emf = "\1\0\0\0"s + std::string(36, '\0') + " EMF";
    // Kinds match in either case, a head shorter than its signature does not fit, and a kind
    // without a known signature ("xyz") accepts anything.
    const std::vector<Case> cases = {
        {"png", "\x89PNG\r\n\x1a\n"s, true},
        {"PNG", "\x89PNG\r\n\x1a\n"s, true},
        {"png", "GIF89a", false},
        {"png", std::string(64, '\0'), false},
        {"jpg", "\xFF\xD8\xFF\xE0"s, true},
        {"jpeg", "\xFF\xD8\xFF\xDB"s, true},
        {"jpg", "\xFF\xD8", false},
        {"bmp", "BM6\0"s, true},
        {"bmp", "MB", false},
        {"tif", "II*\0"s, true},
        {"tiff", "MM\0*"s, true},
        {"tif", "II\0*"s, false},
        {"ico", "\0\0\1\0\1\0"s, true},
        {"ico", "\0\0\2\0"s, false},
        {"wmf", "\xD7\xCD\xC6\x9A"s, true},
        {"wmf", "\1\0\x09\0"s, true},
        {"wmf", "\3\0\x09\0"s, false},
        {"emf", emf, true},
        {"emf", "\1\0\0\0"s, false},
        {"gif", "GIF87a", true},
        {"GIF", "GIF89a\1\0"s, true},
        {"gif", "GIF88a", false},
        {"webp", "RIFF\x24\0\0\0WEBPVP8 "s, true},
        {"webp", "RIFF\x24\0\0\0WAVE"s, false},
        {"webp", "RIFF", false},
        {"xyz", "anything", true},
    };
    for (const auto& c : cases) EXPECT_EQ(BeginsLike(c.kind, c.head), c.fits) << c.kind;
}

// An endless stream of the wrong kind is refused from its first bytes, not spooled.
TEST(StdinSpool, EndlessZerosAreRefusedAtOnce) {
    std::FILE* zeros = std::fopen("/dev/zero", "rb");
    ASSERT_NE(zeros, nullptr);
    try {
        // The limit is 2^40 bytes, so a refusal that waited for it would first have to copy a
        // tebibyte.
        SpoolToTempFile(zeros, "png", std::uint64_t{1} << 40);
        FAIL();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(),
                     "standard input does not hold a PNG picture (it begins with 00 00 00 00 00 "
                     "00 00 00)");
    }
    std::fclose(zeros);
}

TEST(StdinSpool, LimitIsExactAndTheCopyIsFaithful) {
    TempDir dir;
    const std::string bytes = "\x89PNG\r\n\x1a\n"s + std::string(200000, 'x');
    WriteFile(dir / "in", bytes);
    // The file holds 8 + 200000 = 200008 bytes, so 200007 is one too few, while 16 still has room
    // for the whole PNG signature.
    for (std::uint64_t limit : {bytes.size() - 1, std::uint64_t{16}}) {
        std::FILE* in = std::fopen((dir / "in").c_str(), "rb");
        EXPECT_THROW(SpoolToTempFile(in, "png", limit), IoError) << limit;
        std::fclose(in);
    }
    std::FILE* in = std::fopen((dir / "in").c_str(), "rb");
    FilePtr spool = SpoolToTempFile(in, "png", bytes.size());
    // Closed before the copy is read, so the copy cannot lean on its source.
    std::fclose(in);
    EXPECT_EQ(Contents(spool.get()), bytes);
}

// The copy lives under $TMPDIR, where the user has room for it, not in /tmp regardless.
TEST(StdinSpool, CopyIsMadeUnderTmpdir) {
    TempDir dir, tmp;
    WriteFile(dir / "in", "BM and the rest of a bitmap");
    const char* old = std::getenv("TMPDIR");
    // Copied because setenv may invalidate what getenv returned; afterwards the old pointer only
    // tells unset from empty.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    std::FILE* in = std::fopen((dir / "in").c_str(), "rb");
    FilePtr spool = SpoolToTempFile(in, "bmp", 1024);
    std::fclose(in);
    old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    // readlink writes no terminator; the zeroed array and the byte held back supply it.
    char where[4096] = {};
    // An open file without a name can still be located through its descriptor's link in /proc.
    const std::string fd = "/proc/self/fd/" + std::to_string(::fileno(spool.get()));
    ASSERT_GT(::readlink(fd.c_str(), where, sizeof where - 1), 0);
    EXPECT_TRUE(std::string(where).starts_with(tmp.path() + "/")) << where;
    EXPECT_EQ(FilesIn(tmp.path()), std::vector<std::string>{}) << "the copy has no name";
    EXPECT_EQ(Contents(spool.get()), "BM and the rest of a bitmap");
}

TEST(StdinSpool, FailureNamesTheTemporaryFolder) {
    TempDir dir;
    WriteFile(dir / "in", "BM");
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", (dir / "missing").c_str(), 1);
    std::FILE* in = std::fopen((dir / "in").c_str(), "rb");
    // Stays empty if nothing is thrown, and the comparison below then fails.
    std::string message;
    try {
        SpoolToTempFile(in, "bmp", 1024);
    } catch (const IoError& e) {
        message = e.what();
    }
    std::fclose(in);
    old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(message, "temporary file for standard input in " + (dir / "missing") +
                           ": No such file or directory");
}

// A parent may hand over standard input with O_NONBLOCK set; an empty pipe then means "not
// yet", not an error.
TEST(StdinSpool, NonBlockingPipeIsWaitedFor) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Only the reading end is non-blocking; the writer still waits when the pipe is full.
    ASSERT_EQ(::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK), 0);
    const std::string bytes = "\xFF\xD8\xFF\xE0"s + std::string(300000, 'j');
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += 50000) {
            // The pause lets the reader drain the pipe and find it empty between chunks.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // With 300004 bytes the seventh chunk starts at 300000 and holds the last 4.
            const std::size_t n = std::min<std::size_t>(50000, bytes.size() - at);
            for (std::size_t done = 0; done < n;) {
                const ssize_t w = ::write(pipeFds[1], bytes.data() + at + done, n - done);
                // A write may take only part of the chunk, so the next one resumes after what was
                // taken.
                if (w > 0) done += static_cast<std::size_t>(w);
            }
        }
        ::close(pipeFds[1]);
    });
    std::FILE* in = ::fdopen(pipeFds[0], "rb");
    std::string copied;
    try {
        FilePtr spool = SpoolToTempFile(in, "jpg", 1 << 20);
        copied = Contents(spool.get());
    } catch (const std::exception& e) {
        // Recorded without leaving the test: destroying a thread that was not joined would
        // terminate the process.
        ADD_FAILURE() << e.what();
    }
    writer.join();
    std::fclose(in);
    EXPECT_EQ(copied, bytes);
}

}  // namespace
}  // namespace tessaro::cli
