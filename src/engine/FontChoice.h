#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Ramps.h"

namespace tessaro {

// Each input's state now, one line each: "environment NAME=value" ("environment NAME" when it is
// not set), "consulted SIZE MODIFIED CHANGED PATH" ("consulted none PATH" when it cannot be
// looked at). Nothing when a name, value or path holds a line break, which no line could keep.
std::optional<std::vector<std::string>> DescribeFontChoice(const FontChoice& choice);

// Whether lines DescribeFontChoice gave describe the state now; false for any other line.
bool FontChoiceUnchanged(const std::vector<std::string>& lines);

// Fontconfig's inputs to its current configuration's matches: its configuration files and
// folders, its font folders (with those below them), its cache folders and the environment
// variables that choose them or the language a match prefers. Loads the configuration when no
// match has yet; nothing when there is none to ask.
std::optional<FontChoice> FontconfigChoice();

}  // namespace tessaro
