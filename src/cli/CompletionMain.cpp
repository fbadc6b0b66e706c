// Writes the bash completion script to the file named by its one argument; the build runs it so
// the installed completion always follows the option table.
#include <cstdio>
#include <exception>

#include "base/File.h"
#include "cli/Completion.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tessaro-convert-completion FILE\n", stderr);
        return 2;
    }
    try {
        tessaro::WriteWholeFile(argv[1], tessaro::cli::BashCompletion());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessaro-convert-completion: %s\n", e.what());
        return 1;
    }
    return 0;
}
