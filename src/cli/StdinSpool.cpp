#include "cli/StdinSpool.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "engine/Error.h"

namespace tessaro::cli {

namespace {

[[noreturn]] void Fail(const char* what, int err) {
    throw IoError(Format("%s: %s", what, std::generic_category().message(err).c_str()));
}

}  // namespace

UniqueFile SpoolToTempFile(std::FILE* in) {
    UniqueFile spool(std::tmpfile());
    if (!spool) Fail("temporary file", errno);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n > 0 && std::fwrite(buffer.data(), 1, n, spool.get()) != n)
            Fail("temporary file", errno);
        if (n < buffer.size()) {
            if (std::ferror(in)) Fail("standard input", errno ? errno : EIO);
            break;
        }
    }
    if (std::fflush(spool.get()) != 0) Fail("temporary file", errno);
    std::rewind(spool.get());
    return spool;
}

}  // namespace tessaro::cli
