#pragma once

#include <cstdio>
#include <memory>

namespace tessaro::cli {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Copies a stream (standard input: a pipe, a terminal) into an anonymous temporary file and
// returns it rewound, because the picture readers seek. Throws IoError when the copy fails.
UniqueFile SpoolToTempFile(std::FILE* in);

}  // namespace tessaro::cli
