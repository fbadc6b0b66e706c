#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/RunRequest.h"

namespace tessaro::cli {

// Where one picture's document goes.
struct Target {
    bool toStdout = false;
    std::string path;  // the file to write when not to standard output
    // Index of an earlier input that writes the same file. Two conversions racing for one name
    // would silently lose one document, so the later one is refused instead.
    std::optional<std::size_t> sameFileAs;
};

// The name a document gets inside an output folder, and beside its picture when there is none:
// the picture's name with the format's extension (.html, .ans, .txt) for its own.
std::string DocumentNameFor(const std::string& input, OutputFormat format = OutputFormat::Html);

// Whether the document of `input` goes to standard output: "-o -", standard input without -o,
// and with --fit-terminal every picture without -o. No file system is asked.
bool WritesToStandardOutput(const RunRequest& request, const std::string& input);

// One target per input, in input order:
// - "-o -": standard output (only with one picture);
// - "-o FOLDER" (an existing folder, or one ending in "/", which is created):
//   FOLDER/<picture name>.html, "stdin.html" for "-" (.ans or .txt for those formats);
// - "-o FILE": that file (only with one picture);
// - no -o: beside the picture, its extension changed to .html (.ans, .txt); standard input, and
//   with --fit-terminal every picture, to standard output.
// Throws UsageError when several pictures meet an -o that is not a folder, or when a folder named
// with a trailing "/" cannot be created. A file is named for the format -f asks for, else html:
// the terminal chooses the format only of what goes to it, so the plan reads the request, and
// its errors come before the terminal is asked anything.
std::vector<Target> PlanTargets(const RunRequest& request);

}  // namespace tessaro::cli
