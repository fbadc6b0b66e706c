#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tessaro {

// Collects document lines in a large buffer and passes them to a stdio stream in big writes.
// Every failing write or flush raises IoError with the system's description at once; whatever the
// stream took before stays where it went. The stream is not closed here.
class DocumentStream {
  public:
    static constexpr std::size_t kFlushThreshold = 256 * 1024;

    static constexpr std::string_view kCrLf = "\r\n";

    // name is the file's path for error texts; empty for a stream without one (standard output).
    // Every line ends with lineEnd: CR LF in the HTML documents, a bare LF for a terminal.
    DocumentStream(std::FILE* out, std::string name, std::string_view lineEnd = kCrLf);

    // Appends a whole line and its line end.
    void Line(std::string_view text);

    // For building a line in place: append to Pending(), then call EndLine.
    std::string& Pending() { return buffer_; }
    void EndLine();

    // Hands everything buffered to the system.
    void Flush();

  private:
    void WriteBuffer();
    [[noreturn]] void ThrowWriteError(int error) const;

    std::FILE* out_;
    std::string name_;
    std::string_view lineEnd_;
    std::string buffer_;
};

// The bytes `write` writes to a stdio stream, collected in memory: a document for the clipboard,
// written by the very code that writes files. A stream in memory fails only for want of memory,
// so its IoError, and running out, raise ResourceError.
std::string BytesWrittenBy(const std::function<void(std::FILE*)>& write);

}  // namespace tessaro
