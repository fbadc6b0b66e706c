#include "cli/TerminalBackground.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "base/HexDigits.h"
#include "base/Interrupts.h"
#include "base/Lightness.h"

namespace tessaro::cli {

namespace {

// OSC 11 asking for the background, then primary device attributes: terminals answer in the
// order asked, and every one answers the second.
constexpr std::string_view kQuery = "\x1b]11;?\x1b\\\x1b[c";

// Enough for both answers and some keys typed meanwhile; a flood of keys ends the reading.
constexpr std::size_t kMaxReply = 512;

// One channel of 1 to 4 hex digits, scaled to 0..255; moves `text` past it.
std::optional<int> Channel(std::string_view& text) {
    int value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits < 4 && HexDigitValue(text[digits]) >= 0)
        value = value * 16 + HexDigitValue(text[digits++]);
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    const int top = (1 << (4 * static_cast<int>(digits))) - 1;
    return (value * 255 + top / 2) / top;
}

// Where the first OSC 11 answer's colour begins, in either form of the introducer.
std::optional<std::string_view> AfterIntroducer(std::string_view reply) {
    const std::string_view sevenBit = "\x1b]11;";
    const std::string_view eightBit =
        "\x9d"
        "11;";
    const auto seven = reply.find(sevenBit);
    const auto eight = reply.find(eightBit);
    if (seven == std::string_view::npos && eight == std::string_view::npos) return std::nullopt;
    if (seven < eight) return reply.substr(seven + sevenBit.size());
    return reply.substr(eight + eightBit.size());
}

bool StartsWithTerminator(std::string_view text) {
    return text.starts_with('\a') || text.starts_with("\x1b\\") || text.starts_with('\x9c');
}

// Whether `reply` ends with the answer to primary device attributes: CSI ? digits and ; c.
bool EndsWithDeviceAttributes(std::string_view reply) {
    if (!reply.ends_with('c')) return false;
    std::size_t at = reply.size() - 1;
    while (at > 0 && ((reply[at - 1] >= '0' && reply[at - 1] <= '9') || reply[at - 1] == ';')) --at;
    const std::string_view head = reply.substr(0, at);
    return head.ends_with("\x1b[?") || head.ends_with("\x9b?");
}

bool InForeground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group >= 0 && group == ::getpgrp();
}

// Whether bytes wait to be read; a terminal that cannot tell counts as having some.
bool KeysWaiting(int fd) {
    int waiting = 0;
    return ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting > 0;
}

// Puts the terminal's own mode back however the query ends.
class RawInput {
  public:
    explicit RawInput(int fd) {
        termios saved{};
        if (::tcgetattr(fd, &saved) != 0) return;
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        active_ = EnterQueryTerminalMode(fd, saved, raw);
    }
    ~RawInput() {
        if (active_) LeaveQueryTerminalMode();
    }
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;
    bool Active() const { return active_; }

  private:
    bool active_ = false;
};

// What comes in on `in` up to the answer to primary device attributes, or until `limit` has
// passed, counted anew when the process goes on after a stop. One byte at a time, so that keys
// typed after the answer stay for the shell.
std::string ReadAnswers(int in, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    unsigned stops = QueryTerminalModeStops();
    std::string reply;
    while (!EndsWithDeviceAttributes(reply) && reply.size() < kMaxReply) {
        if (const unsigned now = QueryTerminalModeStops(); now != stops) {
            stops = now;
            deadline = std::chrono::steady_clock::now() + limit;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Out of the raw mode: a stop (Ctrl-Z) is under way, or the process went on after one.
        // After fg the raw mode comes back in a moment. After bg reading would stop the job again
        // (SIGTTIN), and what waits is the shell's.
        if (!QueryTerminalModeInForce()) {
            if (!InForeground(in)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{in, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        // Nothing came in time, or a stop moved the deadline: the loop's head tells which. What
        // came while the mode was not in force waits until it is again.
        if (ready == 0 || !QueryTerminalModeInForce()) continue;
        char c;
        const ssize_t n = ::read(in, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.push_back(c);
    }
    return reply;
}

}  // namespace

std::optional<Pixel> ParseBackgroundReply(std::string_view reply) {
    auto after = AfterIntroducer(reply);
    if (!after) return std::nullopt;
    std::string_view text = *after;
    int channels = 3;
    if (text.starts_with("rgb:")) {
        text.remove_prefix(4);
    } else if (text.starts_with("rgba:")) {
        text.remove_prefix(5);
        channels = 4;
    } else {
        return std::nullopt;
    }
    int rgb[3] = {};
    for (int i = 0; i < channels; ++i) {
        const auto channel = Channel(text);
        if (!channel) return std::nullopt;
        if (i < 3) rgb[i] = *channel;
        if (i + 1 < channels) {
            if (text.empty() || text.front() != '/') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!StartsWithTerminator(text)) return std::nullopt;
    return MakePixel(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                     static_cast<std::uint8_t>(rgb[2]));
}

Backdrop BackdropOfColour(Pixel colour) {
    const int lightness = LumaInTenths(RedOf(colour), GreenOf(colour), BlueOf(colour));
    return lightness < 10 * 128 ? Backdrop::Dark : Backdrop::Light;
}

std::optional<Backdrop> AskTerminalBackground(int in, int out, std::chrono::milliseconds limit) {
    if (::isatty(in) != 1 || ::isatty(out) != 1) return std::nullopt;
    // A job in the background would be stopped (SIGTTOU) by the change of mode, and the answer
    // would go to whatever runs in the foreground.
    if (!InForeground(in)) return std::nullopt;
    const RawInput raw(in);
    if (!raw.Active()) return std::nullopt;
    // Keys typed ahead belong to the shell or the next program; the answer read after them would
    // take them along. Only out of the line mode does a line not yet ended count.
    if (KeysWaiting(in)) return std::nullopt;
    if (::write(out, kQuery.data(), kQuery.size()) != static_cast<ssize_t>(kQuery.size()))
        return std::nullopt;
    const auto colour = ParseBackgroundReply(ReadAnswers(in, limit));
    if (!colour) return std::nullopt;
    return BackdropOfColour(*colour);
}

}  // namespace tessaro::cli
