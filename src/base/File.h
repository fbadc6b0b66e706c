#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Closes a stdio stream when its owner goes; a null stream is left alone. Whoever must know
// whether the close succeeded (a file just written) releases the stream and closes it itself.
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class IoError;

// The IoError for a file that cannot be read: "Datei %s kann nicht geöffnet werden. %s" with
// `shown` as the name and the system's text for systemError, reason CannotOpen for `path`.
IoError CannotOpenError(const std::string& shown, const std::string& path, int systemError);

// Creates or truncates path for writing, raising IoError "Datei %s kann nicht erstellt werden. %s"
// (reason CannotCreate) when it cannot be opened.
FilePtr CreateForWriting(const std::string& path);

// Writes bytes as the whole content of path, creating or replacing the file in place. Raises
// IoError "Datei %s kann nicht erstellt werden. %s" (reason CannotCreate) when the file cannot
// be opened, and what CloseWrittenFile raises when the bytes cannot be written or the file
// cannot be closed.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes out what the stream still buffers and closes it. Raises IoError "Datei %s kann nicht
// geschrieben werden. %s" (reason CannotWrite) when that write fails or an earlier one did, and
// "Datei %s kann nicht geschlossen werden. %s" (reason CannotClose) when the close itself fails.
// The stream is closed either way.
void CloseWrittenFile(FilePtr file, const std::string& path);

// The whole content of path while it is a regular file of at most `most` bytes; nothing for
// anything else (missing, unreadable, larger, a folder, a pipe, a device). A symbolic link at
// path itself is not followed and a pipe is not waited on: for a file the program keeps for
// itself, whatever else stands at its name was put there by someone else, and must neither
// choose what is read nor hang the reader.
std::optional<std::string> ReadOwnFile(const std::string& path, std::size_t most);

}  // namespace tessaro
