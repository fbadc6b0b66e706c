#pragma once

#include <cstdio>
#include <string>

#include "base/Error.h"

namespace tessaro {

// A file written under a temporary name in its final folder and renamed onto the final name only
// when complete, so a conversion that fails half-way never leaves a truncated document where a
// finished one (or the previous one) is expected. Dropping it without Commit removes the temporary
// file.
//
// The finished file gets the permissions a plain create would give it: those of the file it
// replaces, else 0666 less the umask. A file that exists but may not be written is refused, as
// opening it for writing would be. A symbolic link is followed, so the file it points to gets the
// document and the link stays; a link to a missing file likewise creates the file it names.
// Something that is not a regular file (/dev/stdout, a FIFO) cannot be replaced by renaming and is
// written directly.
//
// Those are the rules for documents, where a user's link or pipe is the user's choice of where the
// document goes. A file the program keeps for itself (a cache) is written with Links::Replace
// instead: nothing at the final name is followed, opened or written through; the rename replaces
// the name itself, so a link there is replaced while the file it points to stays as it is.
class AtomicFile {
  public:
    enum class Links { Follow, Replace };

    // Throws IoError when the temporary file cannot be created.
    explicit AtomicFile(std::string finalPath, Links links = Links::Follow);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* Stream() { return stream_; }
    const std::string& TempPath() const { return tempPath_; }

    // Flushes, closes and renames; throws IoError (and removes the temporary file) on failure.
    void Commit();

  private:
    void Discard();

    void OpenDirect();
    void CreateTemporary();

    std::string finalPath_;
    std::string tempPath_;  // empty when writing directly
    Links links_ = Links::Follow;
    std::FILE* stream_ = nullptr;
    bool direct_ = false;
};

// The error text for a file that cannot be written, with the system's description of `err`.
std::string CannotCreateText(const std::string& path, int err);
// That text as an IoError with reason CannotCreate.
IoError CannotCreateError(const std::string& path, int err);

}  // namespace tessaro
