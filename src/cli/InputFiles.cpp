/*
 * Records which regular files the inputs are, by device and inode, and looks a document's path up
 * among them.
 */
#include "cli/InputFiles.h"

#include <sys/stat.h>

namespace tessaro::cli {

InputFiles::InputFiles(const std::vector<std::string>& inputs, std::FILE* in) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        struct stat st {};
        const bool known = inputs[i] == "-" ? in && ::fstat(::fileno(in), &st) == 0
                                            : ::stat(inputs[i].c_str(), &st) == 0;
        // Inputs that cannot be examined are left out. emplace keeps the first entry, so a file
        // given as inputs 0 and 2 is found as 0.
        if (known && S_ISREG(st.st_mode)) files_.emplace(std::pair{st.st_dev, st.st_ino}, i);
    }
}

std::optional<std::size_t> InputFiles::Find(const std::string& documentPath) const {
    struct stat st {};
    if (::stat(documentPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto it = files_.find({st.st_dev, st.st_ino});
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

}  // namespace tessaro::cli
