#include "cli/TerminalBackground.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/Interrupts.h"

namespace tessaro::cli {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel of 1 to 4 hex digits, scaled to 0..255; moves `text` past it.
std::optional<int> Channel(std::string_view& text) {
    int value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 4 && HexValue(text[digits]) >= 0)
        value = value * 16 + HexValue(text[digits++]);
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    const int top = (1 << (4 * static_cast<int>(digits))) - 1;
    return (value * 255 + top / 2) / top;
}

// Puts the terminal's own mode back however the query ends.
class RawInput {
  public:
    explicit RawInput(int fd) : fd_(fd) {
        if (::tcgetattr(fd, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        SetInterruptTerminalMode(fd, saved_);
        active_ = ::tcsetattr(fd, TCSANOW, &raw) == 0;
        if (!active_) ClearInterruptTerminalMode();
    }
    ~RawInput() {
        if (!active_) return;
        ::tcsetattr(fd_, TCSANOW, &saved_);
        ClearInterruptTerminalMode();
    }
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;
    bool Active() const { return active_; }

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

bool Complete(const std::string& reply) {
    return reply.find('\a') != std::string::npos || reply.find("\x1b\\") != std::string::npos;
}

}  // namespace

std::optional<Pixel> ParseBackgroundReply(std::string_view reply) {
    const std::string_view start = "\x1b]11;rgb:";
    const auto at = reply.find(start);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view text = reply.substr(at + start.size());
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto channel = Channel(text);
        if (!channel) return std::nullopt;
        rgb[i] = *channel;
        if (i < 2) {
            if (text.empty() || text.front() != '/') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!(text.starts_with("\a") || text.starts_with("\x1b\\"))) return std::nullopt;
    return MakePixel(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                     static_cast<std::uint8_t>(rgb[2]));
}

Backdrop BackdropOfColour(Pixel colour) {
    const int lightness = 2 * RedOf(colour) + 7 * GreenOf(colour) + BlueOf(colour);
    return lightness < 10 * 128 ? Backdrop::Dark : Backdrop::Light;
}

std::optional<Backdrop> AskTerminalBackground(int in, int out, std::chrono::milliseconds limit) {
    if (::isatty(in) != 1 || ::isatty(out) != 1) return std::nullopt;
    const RawInput raw(in);
    if (!raw.Active()) return std::nullopt;
    const std::string_view query = "\x1b]11;?\x1b\\";
    if (::write(out, query.data(), query.size()) != static_cast<ssize_t>(query.size()))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string reply;
    while (!Complete(reply) && reply.size() < 256) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{in, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[64];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    const auto colour = ParseBackgroundReply(reply);
    if (!colour) return std::nullopt;
    return BackdropOfColour(*colour);
}

}  // namespace tessaro::cli
