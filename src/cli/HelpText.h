#pragma once

#include <string>

namespace tessaro::cli {

// "Usage: tessaro-convert [options] IMAGE..."
const char* UsageLine();

// The full --help text; it names every option, and the manual page names the same ones.
const char* HelpText();

// "tessaro-convert 1.0.0.0", from the version the program was built with.
std::string VersionText();

}  // namespace tessaro::cli
