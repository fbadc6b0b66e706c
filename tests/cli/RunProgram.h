#pragma once

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tessaro::cli::test {

struct Outcome {
    int status = -1;  // -1: it could not be started, or was ended for running too long
    bool hung = false;
    std::string out;
    std::string err;
};

// Runs `program` with standard input from `stdinPath` and its output streams in files of `dir`.
// `environment` ("NAME=value") takes the place of the test's own variables of those names. A
// program still running after a generous limit is killed and reported as hung, so that a test
// fails rather than waits for ever.
Outcome RunProgram(const std::string& program, const tessaro::test::TempDir& dir,
                   std::vector<std::string> args, const std::string& stdinPath = "/dev/null",
                   const std::vector<std::string>& environment = {});

}  // namespace tessaro::cli::test
