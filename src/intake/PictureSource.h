#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tessaro {

// Where a front door (LoadAndScale.h) reads a picture from: a file named by its path, or a file
// the caller has already opened (the converter's spool of standard input). Either way the kind is
// the one an extension names, and it is looked up, and a path opened, in one place for every
// door (OpenForReading.h), so that all of them refuse alike.
class PictureSource {
  public:
    // The file at `path`, of the kind its extension names (none: refused as unknown, "(.)").
    static PictureSource FromPath(std::string path);
    // An open file, seekable and positioned at its start, of the kind `extension` names (without
    // its dot). It stays the caller's, to close.
    static PictureSource FromOpenFile(std::FILE* seekableFile, std::string_view extension);

    const std::string& Path() const { return path_; }  // empty for an open file
    std::FILE* OpenFile() const { return file_; }      // nullptr for a path
    const std::string& Extension() const { return extension_; }

  private:
    PictureSource(std::string path, std::FILE* file, std::string extension);

    std::string path_;
    std::FILE* file_;
    std::string extension_;
};

}  // namespace tessaro
