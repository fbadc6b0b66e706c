#include "PseudoTerminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace tessaro::cli::test {

namespace {

using Clock = std::chrono::steady_clock;

// What the shell tells the test about its job.
enum class EventKind : int { Started, Stopped, Ended, Unread };
struct Event {
    EventKind kind;
    int value;  // the job's process group, the stop signal, the wait status, the unread bytes
};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Send(int fd, EventKind kind, int value) {
    const Event event{kind, value};
    WriteAll(fd, &event, sizeof event);
}

// What the test tells the shell: go on, or what to do with a stopped job.
constexpr char kGoOn = 'g';
constexpr char kForeground = 'f';  // fg
constexpr char kBackground = 'b';  // bg
constexpr char kKill = 'k';

char WaitForWord(int fd) {
    char word = kKill;
    ReadAll(fd, &word, 1);
    return word;
}

[[noreturn]] void ExecConverter(const std::vector<std::string>& args, const FakeTerminal& t) {
    ::setpgid(0, 0);
    if (t.job == Job::Foreground) {
        // The job takes the terminal itself before anything else of it runs, as a job-control
        // shell's child does; the change is refused to a background group unless SIGTTOU is
        // blocked.
        sigset_t ttou, old;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old);
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    const rlimit noCore{0, 0};  // Ctrl-\ leaves no core file behind
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const char* name :
         {"COLUMNS", "LINES", "NO_COLOR", "COLORTERM", "LC_ALL", "LC_CTYPE", "LANG"})
        ::unsetenv(name);
    for (const auto& [name, value] : t.env) ::setenv(name.c_str(), value.c_str(), 1);
    // The sanitizer build's leak report would share the terminal with the document.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string quiet = std::string(lsan ? lsan : "") + ":print_suppressions=0";
    ::setenv("LSAN_OPTIONS", quiet.c_str(), 1);
    std::vector<std::string> argv = {t.program.empty() ? TESSARO_CONVERT_BIN : t.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
}

// The session leader: starts the job when the test says so, reports its stops and goes on with the
// job as told (fg, bg or kill), reports its end, then takes the terminal back and reports what is
// left in its input, whether a line is ended or not.
[[noreturn]] void RunAsShell(const std::vector<std::string>& args, const FakeTerminal& t,
                             int events, int words) {
    WaitForWord(words);
    const pid_t job = ::fork();
    if (job == 0) {
        ::close(events);
        ::close(words);
        ExecConverter(args, t);
    }
    if (job < 0) ::_exit(1);
    ::setpgid(job, job);         // whichever of the two comes first
    ::signal(SIGTTOU, SIG_IGN);  // to take the terminal back in the end
    Send(events, EventKind::Started, job);
    int status = -1;
    for (;;) {
        if (::waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            status = -1;
            break;
        }
        if (!WIFSTOPPED(status)) break;
        // As a shell does, it takes the terminal back while the job is stopped.
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        Send(events, EventKind::Stopped, WSTOPSIG(status));
        const char word = WaitForWord(words);
        if (word == kForeground) ::tcsetpgrp(STDIN_FILENO, job);
        ::kill(-job, word == kKill ? SIGKILL : SIGCONT);
    }
    Send(events, EventKind::Ended, status);
    WaitForWord(words);  // the test has looked at the terminal's mode
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    termios mode{};
    ::tcgetattr(STDIN_FILENO, &mode);
    mode.c_lflag &= static_cast<tcflag_t>(~ICANON);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    std::string unread;
    char buffer[256];
    for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;)
        unread.append(buffer, static_cast<std::size_t>(n));
    Send(events, EventKind::Unread, static_cast<int>(unread.size()));
    WriteAll(events, unread.data(), unread.size());
    // Closing the terminal's last descriptors lets the reader see the end after the last byte.
    for (int fd = 0; fd < 3; ++fd) ::close(fd);
    WaitForWord(words);
    ::_exit(0);
}

// The test's side: plays the terminal and reads what the shell reports.
class Session {
  public:
    Session(const FakeTerminal& t, int master, int events, int words, TerminalRun& run)
        : t_(t), master_(master), events_(events), words_(words), run_(run) {}

    // False when the run did not end within a minute (the job is killed then).
    bool Run() {
        ::tcgetattr(master_, &run_.before);
        TypeAhead();
        Say(kGoOn);  // start the job
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (!(masterDone_ && unreadDone_)) {
            if (Clock::now() > giveUp) {
                if (group_ > 0) ::kill(-group_, SIGKILL);
                return false;
            }
            PollOnce(giveUp);
            if (group_ > 0 && questionSeen_ && !acted_) ActOnQuestion();
            if (answerAt_ && Clock::now() >= *answerAt_) Answer();
        }
        return true;
    }

    void Say(char word) { WriteAll(words_, &word, 1); }

  private:
    // Keys typed before the job starts: their echo shows that the terminal holds them.
    void TypeAhead() {
        if (t_.typedAhead.empty()) return;
        WriteAll(master_, t_.typedAhead.data(), t_.typedAhead.size());
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (run_.output.find(t_.typedAhead.back()) == std::string::npos &&
               Clock::now() < giveUp) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) ReadMaster();
        }
        run_.typedEcho = std::move(run_.output);
        run_.output.clear();
    }

    void PollOnce(Clock::time_point giveUp) {
        auto until = giveUp;
        if (answerAt_ && *answerAt_ < until) until = *answerAt_;
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd fds[2] = {{masterDone_ ? -1 : master_, POLLIN, 0}, {events_, POLLIN, 0}};
        const int ready =
            ::poll(fds, 2, static_cast<int>(std::max<long long>(wait.count(), 0) + 1));
        if (ready <= 0) return;
        if (fds[0].revents) ReadMaster();
        if (fds[1].revents) ReadEvent();
    }

    bool ReadWaiting() {
        pollfd p{master_, POLLIN, 0};
        if (masterDone_ || ::poll(&p, 1, 0) <= 0) return false;
        ReadMaster();
        return true;
    }

    void ReadMaster() {
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {  // EIO once every descriptor of the terminal is closed
            masterDone_ = true;
            return;
        }
        run_.output.append(buffer, static_cast<std::size_t>(n));
        if (!questionSeen_ && run_.output.find(kBackgroundQuestion) != std::string::npos)
            questionSeen_ = true;
        if (t_.interruptAfter && !interrupted_ && group_ > 0 &&
            run_.output.size() >= t_.interruptAfter) {
            ::kill(-group_, SIGINT);
            interrupted_ = true;
        }
        if (t_.stopAfter && !stopSent_ && group_ > 0 && run_.output.size() >= t_.stopAfter) {
            ::kill(-group_, SIGTSTP);
            stopSent_ = true;
        }
    }

    void ReadEvent() {
        Event event{};
        if (!ReadAll(events_, &event, sizeof event)) {
            unreadDone_ = true;  // the shell is gone
            return;
        }
        switch (event.kind) {
            case EventKind::Started:
                group_ = event.value;
                break;
            case EventKind::Stopped:
                Stopped(event.value);
                break;
            case EventKind::Ended:
                Ended(event.value);
                break;
            case EventKind::Unread:
                run_.unread.resize(static_cast<std::size_t>(event.value));
                ReadAll(events_, run_.unread.data(), run_.unread.size());
                unreadDone_ = true;
                break;
        }
    }

    void ActOnQuestion() {
        acted_ = true;
        switch (t_.atQuestion) {
            case AtQuestion::Answer:
                answerAt_ = Clock::now() + t_.replyDelay;
                break;
            case AtQuestion::Quit:
                ::kill(-group_, SIGQUIT);
                break;
            case AtQuestion::StopAndContinue:
            case AtQuestion::StopAndBackground:
                ::kill(-group_, SIGTSTP);
                break;
        }
    }

    // Answers what was asked, as far as this terminal knows.
    void Answer() {
        answerAt_.reset();
        if (t_.silent) return;
        std::string answer = t_.backgroundReply;
        if (run_.output.find(kAttributesQuestion) != std::string::npos)
            answer += t_.attributesAnswer;
        answer += t_.typedAfterAnswer;
        WriteAll(master_, answer.data(), answer.size());
    }

    void Stopped(int signal) {
        run_.stops.push_back(signal);
        if (t_.stopAfter && signal == SIGTSTP && run_.stops.size() == 1) {
            // What the job wrote before it stopped is in the terminal by the time it is stopped.
            while (ReadWaiting()) {
            }
            run_.outputAtStop = run_.output.size();
            ::tcgetattr(master_, &run_.whileStopped);
            std::this_thread::sleep_for(t_.stoppedFor);
            Say(kForeground);
            return;
        }
        const bool ours = t_.atQuestion == AtQuestion::StopAndContinue ||
                          t_.atQuestion == AtQuestion::StopAndBackground;
        if (!ours || signal != SIGTSTP || run_.stops.size() > 1) {
            Say(kKill);  // a stop nobody continues would hang the test
            return;
        }
        ::tcgetattr(master_, &run_.whileStopped);
        std::this_thread::sleep_for(t_.stoppedFor);
        if (t_.atQuestion == AtQuestion::StopAndBackground) {
            Say(kBackground);
            return;
        }
        Say(kForeground);
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        termios mode{};
        while (Clock::now() < giveUp) {
            ::tcgetattr(master_, &mode);
            if (!(mode.c_lflag & ICANON)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run_.rawAgain = !(mode.c_lflag & ICANON);
        answerAt_ = Clock::now();
    }

    void Ended(int status) {
        if (status != -1 && WIFEXITED(status)) run_.exitStatus = WEXITSTATUS(status);
        if (status != -1 && WIFSIGNALED(status)) run_.signal = WTERMSIG(status);
        ::tcgetattr(master_, &run_.after);
        // A terminal answers even when the program asking has given up: the answer then lands in
        // the line mode, where it is echoed and left for the shell.
        if (answerAt_) {
            Answer();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Say(kGoOn);
    }

    const FakeTerminal& t_;
    int master_;
    int events_;
    int words_;
    TerminalRun& run_;
    pid_t group_ = 0;
    bool questionSeen_ = false;
    bool acted_ = false;
    bool interrupted_ = false;
    bool stopSent_ = false;
    bool masterDone_ = false;
    bool unreadDone_ = false;
    std::optional<Clock::time_point> answerAt_;
};

}  // namespace

TerminalRun RunOnTerminal(const std::vector<std::string>& args, const FakeTerminal& terminal) {
    winsize size{};
    size.ws_col = terminal.columns;
    size.ws_row = terminal.rows;
    int events[2];
    int words[2];
    if (::pipe(events) != 0) return {};
    if (::pipe(words) != 0) {
        ::close(events[0]);
        ::close(events[1]);
        return {};
    }
    int master = -1;
    const pid_t shell = forkpty(&master, nullptr, nullptr, &size);
    if (shell == 0) {
        ::close(events[0]);
        ::close(words[1]);
        RunAsShell(args, terminal, events[1], words[0]);
    }
    ::close(events[1]);
    ::close(words[0]);
    TerminalRun run;
    if (shell > 0) {
        Session session(terminal, master, events[0], words[1], run);
        if (!session.Run()) run.exitStatus = run.signal = -1;
        session.Say(kGoOn);  // the shell may go
    }
    ::close(events[0]);
    ::close(words[1]);
    if (master >= 0) ::close(master);
    if (shell > 0) ::waitpid(shell, nullptr, 0);
    return run;
}

bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tessaro::cli::test
