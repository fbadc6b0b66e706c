#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Run.h"

namespace tessaro::cli::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the converter inside the test process with captured streams; `in` is what standard
// input holds. `out` replaces the captured standard output when given (a device, say).
// `errIsTerminal` makes the converter believe stderr is a terminal 40 columns wide.
RunResult RunInProcess(const std::vector<std::string>& args, const std::string& in = {},
                       DocumentOpener* opener = nullptr, std::FILE* out = nullptr,
                       bool errIsTerminal = false);

// Collects what would have been opened on the desktop.
class RecordingOpener : public DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override { opened.push_back(pathOrUrl); }
    std::vector<std::string> opened;
};

}  // namespace tessaro::cli::test
