#pragma once
// FontconfigGlyphSource itself is public (engine/Ramps.h); this is how it judges a match.

#include <string>

namespace tessaro {

// Whether a family name fontconfig gives back is a Courier-metric monospace font.
bool IsCourierLikeFamily(const std::string& family);

}  // namespace tessaro
