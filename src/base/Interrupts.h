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

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread (and in every thread it starts later)
// and leaves them to a thread of their own, which removes the registered temporary files and
// then ends the process by the same signal, so the parent sees the usual status. Call once from
// main before any other thread exists.
void InstallInterruptCleanup();

// What the cleanup writes to fd after removing the temporary files, just before the process ends:
// the converter's colour reset, so an interrupted picture never leaves a terminal drawing in its
// last colour. Empty bytes (the start) write nothing.
void SetInterruptFarewell(int fd, std::string bytes);

// A terminal mode the cleanup puts back on fd before the farewell: a run that switched the
// terminal out of its line mode (to read an answer to a query) must not leave it so when
// interrupted. ClearInterruptTerminalMode forgets it once the mode is back.
void SetInterruptTerminalMode(int fd, const struct termios& mode);
void ClearInterruptTerminalMode();

// Held by a document writer while it hands bytes to fd, so the farewell comes after a whole
// write, never in the middle of an escape sequence nor before the rest of one. Only writes to the
// farewell's descriptor wait for each other; for any other fd the lock is empty. The cleanup takes
// it, waiting a moment at most (a terminal stopped with Ctrl-S holds a writer for as long as it
// likes), and never gives it back: nothing reaches the terminal after the farewell.
[[nodiscard]] std::unique_lock<std::timed_mutex> HoldOutputAgainstInterrupt(int fd);

}  // namespace tessaro
