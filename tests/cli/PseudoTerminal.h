#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::cli::test {

// The two questions the converter asks to learn the terminal's background: OSC 11, then primary
// device attributes (DA1), which every terminal answers.
constexpr std::string_view kBackgroundQuestion = "\x1b]11;?\x1b\\";
constexpr std::string_view kAttributesQuestion = "\x1b[c";
// A VT220-like terminal's answer to DA1.
constexpr std::string_view kAttributesAnswer = "\x1b[?62;22c";

// Where the converter runs, as a job of a shell with job control: in a process group of its own,
// which holds the terminal (Foreground) or not (Background, as after `&`).
enum class Job { Foreground, Background };

// What the terminal does once the background question arrives.
enum class AtQuestion {
    Answer,             // answers both questions (what it knows of them) after replyDelay
    Quit,               // Ctrl-\ (SIGQUIT to the job)
    StopAndContinue,    // Ctrl-Z, then fg once the job has stopped, then answers
    StopAndBackground,  // Ctrl-Z, then bg once the job has stopped; no answers
};

struct FakeTerminal {
    unsigned short columns = 80;
    unsigned short rows = 24;
    // The converter's environment: COLUMNS, LINES, NO_COLOR, COLORTERM and the locale's
    // variables are unset unless given here.
    std::map<std::string, std::string> env = {};
    std::string backgroundReply = {};  // the answer to OSC 11; empty: one that does not tell
    bool silent = false;               // a terminal that answers nothing at all
    std::string attributesAnswer = std::string(kAttributesAnswer);
    std::string typedAfterAnswer = {};  // keys typed right after the answers, in the same write
    std::chrono::milliseconds replyDelay{0};
    // Keys typed before the converter starts (their echo is waited for, so they are in the
    // terminal's input by then). Must end with a printable character.
    std::string typedAhead = {};
    Job job = Job::Foreground;
    AtQuestion atQuestion = AtQuestion::Answer;
    std::chrono::milliseconds stoppedFor{0};  // how long a stopped job waits for fg or bg
    std::size_t interruptAfter = 0;  // > 0: Ctrl-C (SIGINT to the job) once that many bytes came
    // > 0: Ctrl-Z (SIGTSTP to the job) once that many bytes came, then fg after stoppedFor.
    std::size_t stopAfter = 0;
    std::string program = {};  // what runs as the job; empty: the converter
};

struct TerminalRun {
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    std::string typedEcho;  // the echo of the keys typed ahead
    // What the terminal received after that (line feeds turned into CR LF): the converter's
    // bytes, and the echo of anything that came in while the terminal was in its line mode.
    std::string output;
    std::vector<int> stops;  // the signals that stopped the converter
    std::string unread;      // what still waited in the terminal's input after the converter ended
    termios before{};        // the terminal's mode before the converter started,
    termios whileStopped{};  // while it was stopped (AtQuestion::StopAndContinue),
    termios after{};         // and once it had ended
    bool rawAgain = false;   // after SIGCONT the line mode went off again
    std::size_t outputAtStop = 0;  // how much of output had come when the job was seen stopped
};

// Runs the converter with its standard streams on a new pseudo-terminal. A small process holds
// the terminal's session, as the shell does, and runs the converter as a job: when a session
// leader dies the kernel hangs its terminal up and throws away output nobody has read yet, and
// job control (Ctrl-Z, jobs in the background) works only for a job whose group has a parent
// outside it in the same session.
TerminalRun RunOnTerminal(const std::vector<std::string>& args, const FakeTerminal& terminal);

// Whether two modes of a terminal are the same in everything a program may change.
bool SameMode(const termios& a, const termios& b);

}  // namespace tessaro::cli::test
