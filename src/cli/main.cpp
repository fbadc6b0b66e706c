#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/Interrupts.h"
#include "cli/Run.h"
#include "platform/XdgOpener.h"

namespace {

std::size_t TerminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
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
    return tessaro::cli::RunConverter(args, env);
}
