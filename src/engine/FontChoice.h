#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaro {

// What a font matcher read to pick its font file: the environment variables it looks at and the
// files and folders it consults (its configuration, its font folders, its own caches). While each
// of them is as it was, it picks the same file again, so a cache of what was measured from that
// file can be trusted without asking the matcher: loading fontconfig's configuration alone costs
// about as much as the measurement the cache saves.
struct FontChoice {
    std::vector<std::string> variables;
    std::vector<std::string> paths;
};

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
