#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tessaro::test {

// Whole files for test set-up and checks; a file that cannot be read or written throws.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Names (not paths) of the entries of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// Runs `work` on a thread of its own while a named pipe stands at `fifo`, and returns whether it
// finished within `limit`. Should it still run then (waiting for the pipe's other end), the pipe
// is opened at both ends and drained until it ends, so that a test fails rather than hangs.
bool FinishesBesidePipe(const std::string& fifo, const std::function<void()>& work,
                        std::chrono::seconds limit = std::chrono::seconds(20));

}  // namespace tessaro::test
