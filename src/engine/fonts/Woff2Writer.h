#pragma once
// WOFF2, the web's compressed font format, written with brotli. Every table is stored with the
// null transform (glyf and loca untransformed, version 3), which costs about a kilobyte over
// the glyf transform for a small subset but keeps this writer small and silent: Debian's
// libwoff2enc prints a line to stderr for every font it compresses.

#include <cstdint>
#include <span>
#include <vector>

namespace tessaro::fonts {

// The WOFF2 file of one TrueType or OpenType font (sfnt). Raises Error
// (ErrorReason::FontUnusable) when the bytes are no sfnt with a sound table directory;
// ResourceError when memory runs out or brotli fails.
std::vector<std::uint8_t> Woff2Of(std::span<const std::uint8_t> sfnt);

}  // namespace tessaro::fonts
