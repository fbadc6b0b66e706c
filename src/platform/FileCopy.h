#pragma once

#include <string>

namespace tessaro {

// Copies `from` over `to`, replacing an existing `to`. Returns whether the copy was made; it
// never raises, because its callers (the settings backup) deliberately ignore the outcome.
// The copy goes to a temporary sibling first and is renamed into place, so a copy that breaks
// off (disk full, missing source) leaves both files as they were.
bool CopyFileReplacing(const std::string& from, const std::string& to) noexcept;

}  // namespace tessaro
