#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"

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

// One target per input, in input order:
// - "-o -": standard output (only with one picture);
// - "-o FOLDER" (an existing folder, or one ending in "/", which is created):
//   FOLDER/<picture name>.html, "stdin.html" for "-" (.ans or .txt for those formats);
// - "-o FILE": that file (only with one picture);
// - no -o: beside the picture, its extension changed to .html (.ans, .txt); standard input, and
//   with --fit-terminal every picture, to standard output.
// Throws UsageError when several pictures meet an -o that is not a folder, or when a folder named
// with a trailing "/" cannot be created.
std::vector<Target> PlanTargets(const Options& options);

}  // namespace tessaro::cli
