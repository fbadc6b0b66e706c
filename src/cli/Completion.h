#pragma once

#include <string>

namespace tessaro::cli {

// The bash completion script for tessaro-convert, made from the option table and the kind
// table: every option, the values of those that have a fixed or suggested set (also after
// "--option="), file names for those that take a path, and the picture files the converter
// reads, whatever the letter case of their extension.
std::string BashCompletion();

}  // namespace tessaro::cli
