#pragma once

#include <optional>
#include <string>

#include "base/Error.h"

namespace tessaro {

// Copies `from` over `to`, replacing an existing `to`. Returns nothing when the copy was made,
// else what stopped it: CannotOpen for `from` (missing, or no plain file), CannotCreate for `to`
// (no temporary file beside it, or it cannot be replaced), CannotWrite for `to` (the copy broke
// off), with the system's errno; OutOfResources when memory ran out. It never raises, because
// its callers (the settings backup) deliberately go on whatever the outcome.
// The copy goes to a temporary sibling first and is renamed into place, so a copy that breaks
// off (disk full, missing source) leaves both files as they were.
std::optional<ErrorDetail> CopyFileReplacing(const std::string& from,
                                             const std::string& to) noexcept;

}  // namespace tessaro
