#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaro::cli {

// The files a run reads its pictures from, known by device and inode, so that a document name
// that is the picture itself under another spelling (the same name, a symbolic link, a hard link,
// standard input redirected from it) is found before the document replaces the picture.
class InputFiles {
  public:
    // `in` is standard input, counted when "-" is among the inputs and it is a regular file.
    InputFiles(const std::vector<std::string>& inputs, std::FILE* in);

    // The index of the input that `documentPath` (links followed) is, if any.
    std::optional<std::size_t> Find(const std::string& documentPath) const;

  private:
    std::map<std::pair<dev_t, ino_t>, std::size_t> files_;
};

}  // namespace tessaro::cli
