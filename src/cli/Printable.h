#pragma once

#include <string>
#include <string_view>

namespace tessaro::cli {

// Text from outside (file names, arguments, messages quoting them) made safe to print on a
// terminal: control characters become C escapes ("\n", "\t", "\r", "\x1b"), C1 controls
// "\u009b", and bytes that are no valid UTF-8 "\xff", so no name can move the cursor, change
// colours or retitle the window. Printable UTF-8 passes unchanged.
std::string Printable(std::string_view text);

}  // namespace tessaro::cli
