#pragma once

#include <string>
#include <vector>

namespace tessaro::test {

// Whole files for test set-up and checks; a file that cannot be read or written throws.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Names (not paths) of the entries of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace tessaro::test
