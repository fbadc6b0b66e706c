/*
 * Keeps a batch's progress line and its error lines from mixing on one stream. Each reporting call
 * takes the mutex, then uses the Locked helpers, which expect it held. `current_` mirrors the line
 * on screen: it is set before drawing and tells clearing how much to blank.
 */
#include "cli/Reporter.h"

#include <string_view>

#include "base/Utf8.h"
#include "cli/Printable.h"

namespace tessaro::cli {

std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name,
                         std::size_t columns) {
    std::string head = "[";
    head.append(std::to_string(done)).append("/").append(std::to_string(total)).append("] ");
    // One column stays free: a line that fills the last column makes some terminals wrap.
    const std::size_t room = columns > head.size() + 1 ? columns - head.size() - 1 : 0;
    if (name.size() <= room) return head.append(name);
    constexpr std::string_view dots = "...";
    if (room <= dots.size()) return head.substr(0, columns > 0 ? columns - 1 : 0);
    // Keeps the name's end, counted in bytes: with "[3/12] " and 20 columns, room is 12, so
    // "holiday-photo.jpg" starts at 8 and gives "[3/12] ...photo.jpg". Skipping continuation bytes
    // keeps a character from being split.
    std::size_t start = name.size() - (room - dots.size());
    while (start < name.size() && IsUtf8Continuation(name[start])) ++start;
    return head.append(dots).append(name, start);
}

Reporter::Reporter(std::FILE* err, bool showProgress, std::size_t total, std::size_t columns)
    : err_(err), showProgress_(showProgress), total_(total), columns_(columns) {}

void Reporter::Finished(const std::string& name) {
    std::lock_guard lock(mutex_);
    ++done_;
    if (!showProgress_) return;
    ClearLocked();
    current_ = ProgressLine(done_, total_, Printable(name), columns_);
    DrawLocked();
}

void Reporter::Failed(const std::string& name, const std::string& message) {
    std::lock_guard lock(mutex_);
    ++done_;
    ClearLocked();
    std::fprintf(err_, "tessaro-convert: %s: %s\n", Printable(name).c_str(),
                 Printable(message).c_str());
    if (showProgress_) {
        current_ = ProgressLine(done_, total_, Printable(name), columns_);
        DrawLocked();
    }
    std::fflush(err_);
}

void Reporter::Warned(const std::string& name, const std::string& message) {
    std::lock_guard lock(mutex_);
    // The progress line stays off until Finished draws it again; counting is left to that call
    // too, else the picture would count twice.
    ClearLocked();
    std::fprintf(err_, "tessaro-convert: %s: %s\n", Printable(name).c_str(),
                 Printable(message).c_str());
    std::fflush(err_);
}

void Reporter::Close() {
    std::lock_guard lock(mutex_);
    ClearLocked();
    std::fflush(err_);
}

void Reporter::ClearLocked() {
    if (current_.empty()) return;
    // "\r" alone erases nothing, so spaces overwrite the old line before a possibly shorter one.
    std::fprintf(err_, "\r%s\r", std::string(current_.size(), ' ').c_str());
    current_.clear();
}

void Reporter::DrawLocked() {
    std::fprintf(err_, "\r%s", current_.c_str());
    std::fflush(err_);
}

}  // namespace tessaro::cli
