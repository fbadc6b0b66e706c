#pragma once

#include <string>

#include "intake/DecodeBudget.h"
#include "intake/DisplayedPicture.h"

namespace tessaro {

// Reads a whole picture file into a DisplayedPicture of the kind its extension names. Raises
// ConversionError for an extension no kind is registered for (also for an empty path), IoError
// when the file cannot be opened, and the reader's DecodeError when the content is damaged or
// not of that kind.
DisplayedPicture ReadPicture(const std::string& path, const DecodeBudget& budget = {});

}  // namespace tessaro
