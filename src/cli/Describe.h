#pragma once

#include <string>

#include "base/Error.h"

namespace tessaro::cli {

// The converter's English wording of an error, from its reason and its details;
// the desktop program's own text (what()) only where the error has no reason to word it by.
// The batch puts the picture's name in front, so the text does not repeat it.
std::string DescribeForConverter(const Error& error);

}  // namespace tessaro::cli
