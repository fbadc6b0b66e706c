#pragma once

#include <optional>
#include <string_view>

namespace tessaro {

// The version number a version file announces. Only the leading run of digits and commas counts,
// read with the comma as decimal separator whatever the user's settings are: at most one comma,
// a missing whole or fractional part counts as 0 (a lone comma is 0). No value for an empty run,
// two or more commas, or a number beyond the range of a double.
std::optional<double> ParseVersionFile(std::string_view content);

}  // namespace tessaro
