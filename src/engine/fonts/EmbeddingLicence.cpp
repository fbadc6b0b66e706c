#include "engine/fonts/EmbeddingLicence.h"

namespace tessaro::fonts {
namespace {

// OS/2 fsType bits, as FreeType names them (FT_FSTYPE_*); spelled here so that this rule needs
// no FreeType header.
constexpr std::uint16_t kRestricted = 0x0002;
constexpr std::uint16_t kPreviewAndPrint = 0x0004;
constexpr std::uint16_t kEditable = 0x0008;
constexpr std::uint16_t kNoSubsetting = 0x0100;
constexpr std::uint16_t kBitmapOnly = 0x0200;

}  // namespace

bool MayEmbedSubset(std::uint16_t fsType) {
    if ((fsType & (kNoSubsetting | kBitmapOnly)) != 0) return false;
    if ((fsType & kRestricted) == 0) return true;
    return (fsType & (kPreviewAndPrint | kEditable)) != 0;
}

}  // namespace tessaro::fonts
