#pragma once

#include <string>

namespace tessaro::cli {

// Temporary files of documents being written. An interrupted run (Ctrl-C, SIGTERM, a closed
// terminal) removes them before it ends, so no ".name.XXXXXX" files pile up beside the pictures.
void RegisterTemporary(const std::string& path);
void UnregisterTemporary(const std::string& path);

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread (and in every thread it starts later)
// and leaves them to a thread of their own, which removes the registered temporary files and
// then ends the process by the same signal, so the parent sees the usual status. Call once from
// main before any other thread exists.
void InstallInterruptCleanup();

}  // namespace tessaro::cli
