// Closing a written file tells a write that fails from a close that fails: the streams here are
// stdio streams over functions of the test's own, whose writes or close fail as a full disk or a
// network file system's would, so no real file system has to be made to fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/Error.h"
#include "base/File.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

// What the stream's device does: take the bytes or fail with writeError, close or fail with
// closeError (0: succeed). It records what reached it and whether it was closed.
struct Device {
    int writeError = 0;
    int closeError = 0;
    std::string written;
    bool closed = false;
};

ssize_t DeviceWrite(void* cookie, const char* bytes, std::size_t size) {
    auto* device = static_cast<Device*>(cookie);
    if (device->writeError != 0) {
        errno = device->writeError;
        return -1;
    }
    device->written.append(bytes, size);
    return static_cast<ssize_t>(size);
}

int DeviceClose(void* cookie) {
    auto* device = static_cast<Device*>(cookie);
    device->closed = true;
    if (device->closeError == 0) return 0;
    errno = device->closeError;
    return -1;
}

FilePtr StreamOn(Device& device) {
    const cookie_io_functions_t functions = {nullptr, DeviceWrite, nullptr, DeviceClose};
    return FilePtr(::fopencookie(&device, "w", functions));
}

struct CloseCase {
    const char* name;
    int writeError;
    int closeError;
    ErrorReason reason;  // Unspecified: no error
    int systemError;
    const char* text;  // what the error says after the file's name
};

std::string NameOf(const testing::TestParamInfo<CloseCase>& row) {
    return row.param.name;
}

class ClosingWrittenFile : public testing::TestWithParam<CloseCase> {};

TEST_P(ClosingWrittenFile, TellsAFailedWriteFromAFailedClose) {
    const CloseCase& c = GetParam();
    Device device{c.writeError, c.closeError, {}, false};
    FilePtr stream = StreamOn(device);
    ASSERT_NE(stream, nullptr);
    // Small enough to stay in the stream's buffer until the close writes it out.
    std::fputs("<html>", stream.get());
    try {
        CloseWrittenFile(std::move(stream), "doc.html");
        EXPECT_EQ(c.reason, ErrorReason::Unspecified) << "no error";
        EXPECT_EQ(device.written, "<html>");
    } catch (const IoError& e) {
        EXPECT_EQ(e.Reason(), c.reason);
        EXPECT_EQ(e.SystemError(), c.systemError);
        EXPECT_EQ(e.Path(), "doc.html");
        EXPECT_EQ(std::string(e.what()), std::string("Datei doc.html ") + c.text);
    }
    EXPECT_TRUE(device.closed) << "the stream is closed whatever failed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosingWrittenFile,
    testing::Values(CloseCase{"both_succeed", 0, 0, ErrorReason::Unspecified, 0, ""},
                    CloseCase{"close_fails", 0, EIO, ErrorReason::CannotClose, EIO,
                              "kann nicht geschlossen werden. Input/output error"},
                    CloseCase{"quota_refuses_at_close", 0, EDQUOT, ErrorReason::CannotClose, EDQUOT,
                              "kann nicht geschlossen werden. Disk quota exceeded"},
                    // The buffered bytes go out at the close: their failure is a write's.
                    CloseCase{"buffered_write_fails", ENOSPC, 0, ErrorReason::CannotWrite, ENOSPC,
                              "kann nicht geschrieben werden. No space left on device"},
                    CloseCase{"write_fails_before_the_close_does", ENOSPC, EIO,
                              ErrorReason::CannotWrite, ENOSPC,
                              "kann nicht geschrieben werden. No space left on device"}),
    NameOf);

// A full device refuses the bytes themselves: a write, not a close.
TEST(WriteWholeFile, AFullDeviceIsAFailedWrite) {
    try {
        WriteWholeFile("/dev/full", "settings");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::CannotWrite);
        EXPECT_EQ(e.SystemError(), ENOSPC);
    }
    test::TempDir dir;
    WriteWholeFile(dir / "s.ini", "settings");
    EXPECT_EQ(test::ReadFile(dir / "s.ini"), "settings");
}

}  // namespace
}  // namespace tessaro
