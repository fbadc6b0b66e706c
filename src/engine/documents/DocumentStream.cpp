/*
 * Gathers document text in one string and hands it to stdio whenever a finished line brings it to
 * the threshold. Text still below the threshold reaches the stream only through Flush, so a writer
 * must end with it. Both output steps report failure through ThrowWriteError, which words the
 * error by whether the stream has a name. BytesWrittenBy runs the same kind of writer against a
 * stream in memory.
 */
#include "engine/documents/DocumentStream.h"

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>

#include "base/Error.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Interrupts.h"

namespace tessaro {
namespace {

// The error a failed stdio call left, never "Success" when the library did not set one.
int LastError() {
    return errno != 0 ? errno : EIO;
}

// A stdio stream that writes into a growing buffer; the buffer is ours once the stream is closed.
struct MemoryStream {
    MemoryStream() : file(open_memstream(&data, &size)) {}
    // The stream is closed before the free, because closing still writes to the buffer and may
    // move it.
    ~MemoryStream() {
        file.reset();
        std::free(data);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Both must stay declared before file: members are initialised in this order, and
    // open_memstream stores their addresses.
    char* data = nullptr;
    std::size_t size = 0;
    FilePtr file;
};

}  // namespace

DocumentStream::DocumentStream(std::FILE* out, std::string name, std::string_view lineEnd)
    : out_(out), name_(std::move(name)), lineEnd_(lineEnd) {
    // The extra quarter, 64 KiB, lets a line overshoot the threshold without the buffer having to
    // grow.
    buffer_.reserve(kFlushThreshold + kFlushThreshold / 4);
}

void DocumentStream::Line(std::string_view text) {
    buffer_.append(text);
    EndLine();
}

void DocumentStream::EndLine() {
    buffer_.append(lineEnd_);
    if (buffer_.size() >= kFlushThreshold) WriteBuffer();
}

void DocumentStream::Flush() {
    WriteBuffer();
    const auto turn = HoldOutputAgainstInterrupt(::fileno(out_));
    errno = 0;
    if (std::fflush(out_) != 0) ThrowWriteError(LastError());
}

void DocumentStream::WriteBuffer() {
    if (buffer_.empty()) return;
    const auto turn = HoldOutputAgainstInterrupt(::fileno(out_));
    // Cleared just before the call, so that LastError cannot report an older failure.
    errno = 0;
    const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    if (written != buffer_.size()) ThrowWriteError(LastError());
    buffer_.clear();
}

void DocumentStream::ThrowWriteError(int error) const {
    const std::string cause = SystemMessage(error);
    const ErrorDetail detail{ErrorReason::CannotWrite, name_, error, {}};
    if (name_.empty())
        throw IoError(Format("Ausgabe kann nicht geschrieben werden. %s", cause.c_str()), detail);
    throw IoError(
        Format("Datei %s kann nicht geschrieben werden. %s", name_.c_str(), cause.c_str()), detail);
}

std::string BytesWrittenBy(const std::function<void(std::FILE*)>& write) {
    MemoryStream memory;
    if (!memory.file) throw ResourceError();
    try {
        write(memory.file.get());
    } catch (const IoError&) {
        throw ResourceError();
    }
    memory.file.reset();  // only closing makes the buffer and its size final
    try {
        return std::string(memory.data, memory.size);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
