#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Interrupts.h"
#include "cli/GlyphCacheFile.h"
#include "cli/Run.h"
#include "cli/TerminalBackground.h"
#include "platform/XdgOpener.h"

namespace {

std::size_t TerminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// The window that standard output shows in; when that is a pipe (into less, say), standard
// error's, which is usually the same terminal.
winsize OutputWindow() {
    winsize size{};
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    tessaro::InstallInterruptCleanup();
    const std::vector<std::string> args(argv + 1, argv + argc);
    tessaro::XdgOpener opener;
    tessaro::cli::Environment env;
    env.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    env.columns = TerminalColumns(STDERR_FILENO);
    env.opener = &opener;
    env.glyphCacheFile = tessaro::cli::GlyphCacheFile(tessaro::SystemFolderSources());
    const winsize window = OutputWindow();
    env.terminal = tessaro::cli::ReadTerminalFacts(
        ::isatty(STDOUT_FILENO) == 1, window.ws_col, window.ws_row,
        [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
    // A terminal answers at once; one that does not within 100 ms is taken as no answer.
    env.askBackground = [] {
        return tessaro::cli::AskTerminalBackground(STDIN_FILENO, STDOUT_FILENO,
                                                   std::chrono::milliseconds(100));
    };
    return tessaro::cli::RunConverter(args, env);
}
