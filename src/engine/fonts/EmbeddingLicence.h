#pragma once
// Whether a font's licence lets a page carry a subset of its outlines, as the font's OS/2 fsType
// says (FreeType's FT_Get_FSType_Flags reads it).

#include <cstdint>

namespace tessaro::fonts {

// False when subsetting is forbidden (0x0100), only bitmaps may be embedded (0x0200), or the
// embedding is restricted (0x0002) without the preview-and-print (0x0004) or editable (0x0008)
// bit: older fonts may set several bits, and the least restrictive counts.
bool MayEmbedSubset(std::uint16_t fsType);

}  // namespace tessaro::fonts
