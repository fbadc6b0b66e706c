#pragma once

#include <termios.h>

#include <mutex>
#include <string>

namespace tessaro {

// Temporary files of documents being written. An interrupted run (Ctrl-C, SIGTERM, a closed
// terminal) removes them before it ends, so no ".name.XXXXXX" files pile up beside the pictures.
//
// Creating a temporary file and registering it is one step against the cleanup: the cleanup
// takes the same lock and keeps it until the process is gone, so a file is either created and
// registered before the cleanup runs (and removed by it) or never created at all. A worker that
// tries to create one after the cleanup has started waits for the end of the process.

// Creates a file from a mkstemp template (the trailing "XXXXXX" replaced), opened for reading
// and writing with O_CLOEXEC, and registers it. Returns the descriptor, or -1 with errno set.
int CreateRegisteredTemporary(std::string& templ);
void UnregisterTemporary(const std::string& path);

// Blocks SIGINT, SIGQUIT, SIGTERM and SIGHUP in the calling thread (and in every thread it starts
// later) and leaves them to a thread of their own, which removes the registered temporary files
// and then ends the process by the same signal, so the parent sees the usual status. SIGTSTP goes
// to the same thread, which stops the process as the default action would, with the terminal in
// its own mode (see EnterQueryTerminalMode). Call once from main before any other thread exists.
void InstallInterruptCleanup();

// What the cleanup writes to fd after removing the temporary files, just before the process ends:
// the converter's colour reset, so an interrupted picture never leaves a terminal drawing in its
// last colour. Empty bytes (the start) write nothing.
void SetInterruptFarewell(int fd, std::string bytes);

// What a run that draws on a terminal over time (a picture that plays) writes to fd around a stop:
// `onStop` just before Ctrl-Z (SIGTSTP) stops the process, so the shell gets the terminal with its
// cursor shown and its colours reset, and `onContinue` when it goes on in the foreground (fg); in
// the background nothing, since the terminal is the shell's then. Both are written under the
// output lock, so never inside a writer's bytes. Empty bytes and fd -1 write nothing.
void SetStopFarewell(int fd, std::string onStop, std::string onContinue);

// How often the process has been stopped (SIGTSTP) since it started. A run that draws on the
// terminal over time sees it change when it was away: the shell has printed meanwhile, and where
// its drawing stood on the screen is no longer known.
unsigned StopsSoFar();

// Whether the terminal's window has changed its size (SIGWINCH) since the last call, which
// clears it. WatchWindowSize installs the handler that notes it (once; it only sets a flag).
void WatchWindowSize();
bool TakeWindowSizeChange();

// The terminal mode of a query: a run switches fd out of its line mode for a moment, to read
// an answer, and must not leave the terminal so when it is interrupted or stopped meanwhile.
// EnterQueryTerminalMode switches fd from `saved` to `raw` (false, and nothing changed, when the
// terminal refuses). Until LeaveQueryTerminalMode puts `saved` back:
// - the cleanup (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP) puts `saved` back before the farewell;
// - Ctrl-Z (SIGTSTP) puts `saved` back while the process is stopped, and switches to `raw` again
//   when it goes on in the foreground (fg); after bg it stays in `saved`, since a job in the
//   background must not touch the terminal, and QueryTerminalModeInForce says so.
bool EnterQueryTerminalMode(int fd, const struct termios& saved, const struct termios& raw);
void LeaveQueryTerminalMode();
bool QueryTerminalModeInForce();
// How often the process has been stopped since EnterQueryTerminalMode: the time it spent stopped
// was no time for the terminal's answer to be read in.
unsigned QueryTerminalModeStops();

// Held by a document writer while it hands bytes to fd, so the farewell comes after a whole
// write, never in the middle of an escape sequence nor before the rest of one. Only writes to the
// farewell's descriptor wait for each other; for any other fd the lock is empty. The cleanup takes
// it, waiting a moment at most (a terminal stopped with Ctrl-S holds a writer for as long as it
// likes), and never gives it back: nothing reaches the terminal after the farewell.
[[nodiscard]] std::unique_lock<std::timed_mutex> HoldOutputAgainstInterrupt(int fd);

}  // namespace tessaro
