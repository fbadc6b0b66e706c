#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Interrupts.h"
#include "cli/GlyphCacheFile.h"
#include "cli/Run.h"
#include "cli/TerminalBackground.h"
#include "platform/XdgOpener.h"

namespace {

// The window of the first of `fds` that is a terminal with a width; all zeroes when none is.
winsize WindowOf(std::initializer_list<int> fds) {
    winsize size{};
    for (int fd : fds) {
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
    // Messages wrap at standard error's width, 80 columns when it is no terminal.
    const winsize errWindow = WindowOf({STDERR_FILENO});
    env.columns = errWindow.ws_col > 0 ? errWindow.ws_col : 80;
    env.opener = &opener;
    env.glyphCacheFile = tessaro::cli::GlyphCacheFile(tessaro::SystemFolderSources());
    env.cellGlyphCacheFile = tessaro::cli::CellGlyphCacheFile(tessaro::SystemFolderSources());
    env.pageFontCacheFolder = tessaro::cli::PageFontCacheFolder(tessaro::SystemFolderSources());
    // The window that standard output shows in; when that is a pipe (into less, say), standard
    // error's, which is usually the same terminal.
    const winsize window = WindowOf({STDOUT_FILENO, STDERR_FILENO});
    env.terminal = tessaro::cli::ReadTerminalFacts(
        ::isatty(STDOUT_FILENO) == 1, window.ws_col, window.ws_row,
        [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
    // The query ends with the terminal's answer to a question every terminal answers, at once
    // nearby and a round trip later over a network; the limit is only for a terminal that
    // answers nothing at all, and long enough for a slow connection's answer not to come after it.
    env.askBackground = [] {
        return tessaro::cli::AskTerminalBackground(STDIN_FILENO, STDOUT_FILENO,
                                                   std::chrono::milliseconds(1000));
    };
    return tessaro::cli::RunConverter(args, env);
}
