#pragma once

#include "intake/DecodeBudget.h"
#include "intake/LoadAndScale.h"
#include "intake/PictureSource.h"

namespace tessaro {

// Reads a whole picture of the window's kinds into a DisplayedPicture of the kind its extension
// names: what the window's door scales. Raises ConversionError for an extension no kind is
// registered for (also for an empty path), IoError when the file cannot be opened, and the
// reader's DecodeError when the content is damaged or not of that kind.
DisplayedPicture ReadPicture(const PictureSource& source, const DecodeBudget& budget = {});

}  // namespace tessaro
