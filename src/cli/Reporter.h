#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace tessaro::cli {

// Everything the converter says on stderr while a batch runs: error lines ("tessaro-convert:
// file: message") and, for batches on a terminal, one progress line "[k/n] name" rewritten in
// place with "\r".
// Thread-safe; an error line first clears the progress line so the two never mix. Names and
// messages are shown with control characters escaped (see Printable).
class Reporter {
  public:
    // `showProgress`: the batch has several pictures, stderr is a terminal and -q was not given.
    // `columns`: the terminal's width; longer progress lines are cut so they never wrap.
    Reporter(std::FILE* err, bool showProgress, std::size_t total, std::size_t columns);

    void Finished(const std::string& name);
    void Failed(const std::string& name, const std::string& message);
    // A line like Failed's for a picture that is converted all the same; Finished follows.
    void Warned(const std::string& name, const std::string& message);
    // Clears the progress line; call once at the end.
    void Close();

  private:
    void ClearLocked();
    void DrawLocked();

    std::mutex mutex_;
    std::FILE* err_;
    bool showProgress_;
    std::size_t total_;
    std::size_t columns_;
    std::size_t done_ = 0;
    std::string current_;  // the progress line on screen, empty when none
};

// "[k/n] name", cut to fit `columns` - 1 characters by dropping the start of the name.
std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name,
                         std::size_t columns);

}  // namespace tessaro::cli
