/*
 * Runs the converter inside the test's own process and collects what it wrote. Temporary files
 * stand in for the standard streams unless the caller connects its own, and the remaining settings
 * pass from Connections into the Environment. After the run the files are read back into the
 * result, and they vanish when their owners close them.
 */
#include "InProcess.h"

#include <memory>
#include <stdexcept>

namespace tessaro::cli::test {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

File TempStream() {
    File f(std::tmpfile());
    if (!f) throw std::runtime_error("tmpfile failed");
    return f;
}

// Rewinds first, because the run leaves the position at the end of what it wrote.
std::string Contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    return text;
}

}  // namespace

RunResult RunInProcess(const std::vector<std::string>& args, const Connections& with) {
    File inFile = TempStream(), outFile = TempStream(), errFile = TempStream();
    std::fwrite(with.in.data(), 1, with.in.size(), inFile.get());
    std::rewind(inFile.get());
    Environment env;
    // A caller's stream replaces the temporary one and is not closed here. With with.inStream the
    // text in with.in goes unread; with with.out, result.out stays empty.
    env.in = with.inStream ? with.inStream : inFile.get();
    env.out = with.out ? with.out : outFile.get();
    env.err = errFile.get();
    env.opener = with.opener;
    env.errIsTerminal = with.errIsTerminal;
    // A fixed width keeps results independent of the terminal the tests run in.
    env.columns = 40;
    env.glyphs = with.glyphs;
    env.terminal.utf8 = with.utf8Locale;
    env.askBackground = with.askBackground;
    env.textFont = with.textFont;
    env.pageFontCacheFolder = with.pageFontCacheFolder;
    RunResult result;
    result.status = RunConverter(args, env);
    result.out = Contents(outFile.get());
    result.err = Contents(errFile.get());
    return result;
}

}  // namespace tessaro::cli::test
