#pragma once
// A font cut down to the characters a page shows, so the page carries a few kilobytes of
// outlines instead of the whole font. HarfBuzz's subsetter keeps the glyphs those characters
// need (composites' components too) and renumbers them; hinting is dropped, as a browser
// smooths the outlines itself.

#include <cstdint>
#include <span>
#include <vector>

namespace tessaro::fonts {

// The subset of face faceIndex of the font file given as bytes: a TrueType or OpenType file
// that maps exactly the requested code points the font has (the others are left out) and the
// glyphs they need. Raises Error (ErrorReason::FontUnusable) when the bytes are no font HarfBuzz
// can read or the subsetter fails; ResourceError when memory runs out.
std::vector<std::uint8_t> SubsetFont(std::span<const std::uint8_t> font, unsigned faceIndex,
                                     std::span<const char32_t> codes);

}  // namespace tessaro::fonts
