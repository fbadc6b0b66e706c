/*
 * Turns a bitmap header into a checked DibHeader and reads the colour table behind it.
 * ReadDibHeader picks the core or info layout by the size field; that step fills in dimensions,
 * depth, table counts and, for 16 and 32 bits of an info header, the channel masks, and only then
 * are the icon height and the size limits applied. ReadDibPalette carries on with the same reader,
 * which has to stand right behind the header and its masks. Faults are raised through the reader,
 * with its text.
 */
#include "intake/readers/DibHeader.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "intake/PictureReader.h"

namespace tessaro {
namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// A picture without pixels still has rows (or columns); this many is more than any real one.
constexpr std::uint32_t kMaxEmptySide = 0xFFFF;

bool KnownInfoHeaderSize(std::uint32_t size) {
    // INFO, the two short-lived extensions with masks, V4 and V5.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ValidDepth(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Judges the compression together with depth and row direction, so bitCount and topDown must be
// set before the call.
bool ValidCompression(const DibHeader& h) {
    switch (h.compression) {
        case kDibRgb:
            return true;
        case kDibRle8:
            return h.bitCount == 8 && !h.topDown;  // RLE rows always run bottom-up
        case kDibRle4:
            return h.bitCount == 4 && !h.topDown;
        case kDibBitfields:
        case kDibAlphaBitfields:
            return h.bitCount == 16 || h.bitCount == 32;
        default:
            return false;  // embedded JPEG/PNG and the printer-only kinds are not read
    }
}

ChannelMask MakeMask(ByteReader& reader, std::uint32_t mask, unsigned depth) {
    ChannelMask channel;
    // An absent channel keeps bits at 0, which Scale answers with 0. Going on would shift by 32,
    // which is undefined for a 32-bit value.
    if (mask == 0) return channel;
    const unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    const unsigned bits = static_cast<unsigned>(std::popcount(mask));
    // The mask must be one run of ones: 0x07E0 has shift 5 and 6 bits, and both sides give 0x3F.
    // 0x0500 has shift 8 and 2 bits, but 5 is not 3, so it fails.
    const bool contiguous = (mask >> shift) == (std::uint32_t{0xFFFFFFFFu} >> (32 - bits));
    const bool fits = depth == 32 || (mask >> depth) == 0;
    if (!contiguous || !fits) reader.Fail();
    channel.mask = mask;
    channel.shift = shift;
    channel.bits = bits;
    return channel;
}

void SetMasks(ByteReader& reader, DibHeader& h, const std::array<std::uint32_t, 4>& m) {
    h.red = MakeMask(reader, m[0], h.bitCount);
    h.green = MakeMask(reader, m[1], h.bitCount);
    h.blue = MakeMask(reader, m[2], h.bitCount);
    h.alpha = MakeMask(reader, m[3], h.bitCount);
    // Overlapping channels cannot come from any encoder; they mark a damaged header.
    if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2]) || ((m[0] | m[1] | m[2]) & m[3])) {
        reader.Fail();
    }
}

std::array<std::uint32_t, 4> DefaultMasks(std::uint16_t bitCount) {
    if (bitCount == 16) return {0x7C00u, 0x03E0u, 0x001Fu, 0u};
    // 32-bit BI_RGB stores B, G, R and a fourth byte that many writers fill with alpha.
    return {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
}

void ReadCoreHeader(ByteReader& r, DibHeader& h) {
    h.width = r.U16();
    h.height = r.U16();
    r.U16();  // planes
    h.bitCount = r.U16();
    if (!ValidDepth(h.bitCount) || h.bitCount == 16 || h.bitCount == 32) r.Fail();
    // Core tables hold three bytes per colour and have no count field, so the table is always
    // full: 16 entries at 4 bits, none at 24.
    h.paletteEntrySize = 3;
    h.paletteCount = h.Indexed() ? (1u << h.bitCount) : 0;
    h.colorTableEntries = h.paletteCount;
}

void ReadMasks(ByteReader& r, DibHeader& h, std::uint32_t headerStart) {
    std::array<std::uint32_t, 4> masks{};
    const bool explicitMasks =
        h.compression == kDibBitfields || h.compression == kDibAlphaBitfields;
    // Headers longer than 40 bytes contain the masks, the fourth from 56 bytes on; after a 40-byte
    // header they follow it. They are read past even when unused, as the colour table comes next.
    if (h.headerSize > kInfoHeaderSize) {
        masks[0] = r.U32();
        masks[1] = r.U32();
        masks[2] = r.U32();
        if (h.headerSize >= 56) masks[3] = r.U32();
        r.Seek(std::uint64_t{headerStart} + h.headerSize);
    } else if (explicitMasks) {
        for (int i = 0; i < (h.compression == kDibAlphaBitfields ? 4 : 3); ++i) masks[i] = r.U32();
    }
    if (h.bitCount != 16 && h.bitCount != 32) return;
    SetMasks(r, h, explicitMasks ? masks : DefaultMasks(h.bitCount));
}

void ReadInfoHeader(ByteReader& r, DibHeader& h, std::uint32_t headerStart) {
    const std::int32_t width = r.I32();
    const std::int32_t height = r.I32();
    r.U16();  // planes
    h.bitCount = r.U16();
    h.compression = r.U32();
    h.imageSize = r.U32();
    r.Skip(8);  // resolution
    const std::uint32_t colorsUsed = r.U32();
    r.U32();  // colours important
    // The smallest 32-bit height has no positive counterpart, so negating it below would overflow.
    // Any other negative height means top-down rows: -480 becomes 480 with topDown set.
    if (width < 0 || height == std::numeric_limits<std::int32_t>::min()) r.Fail();
    h.width = static_cast<std::uint32_t>(width);
    h.topDown = height < 0;
    h.height = static_cast<std::uint32_t>(h.topDown ? -height : height);
    if (!ValidDepth(h.bitCount) || !ValidCompression(h)) r.Fail();
    if (h.Indexed()) {
        h.paletteCount = colorsUsed == 0 ? (1u << h.bitCount) : colorsUsed;
        if (h.paletteCount > 256) r.Fail();
        h.colorTableEntries = h.paletteCount;
    } else {
        // Direct-colour pictures may carry a table too; its length is kept only so that
        // ReadDibPalette can step over it.
        h.colorTableEntries = colorsUsed;
    }
    ReadMasks(r, h, headerStart);
}

}  // namespace

// Brings a channel of any width to 8 bits. Wide ones drop their low bits: 1023 of 10 bits gives
// 255. Narrow ones are stretched with rounding, so full stays full: 16 of 5 bits gives (4080 + 15)
// / 31 = 132, and 31 gives 255.
std::uint8_t ChannelMask::Scale(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

DibHeader ReadDibHeader(ByteReader& reader, DibContext context) {
    DibHeader h;
    // The header need not begin at 0: in a bitmap file it starts at 14, and ReadMasks seeks
    // relative to this position.
    const auto headerStart = static_cast<std::uint32_t>(reader.Position());
    h.headerSize = reader.U32();
    if (h.headerSize == kCoreHeaderSize) {
        ReadCoreHeader(reader, h);
    } else if (KnownInfoHeaderSize(h.headerSize)) {
        ReadInfoHeader(reader, h, headerStart);
    } else {
        reader.Fail();
    }
    if (context == DibContext::kIconImage) {
        // An icon's header counts the picture and its mask as one double height, so 64 means 32
        // rows. Halved before the size check, which must judge the real picture.
        if (h.height % 2 != 0 || h.Rle()) reader.Fail();
        h.height /= 2;
    }
    // Each side on its own too: a picture 0 rows high must not claim billions of columns, and
    // one 0 columns wide must not make the sink take millions of empty rows.
    const std::uint32_t longSide = std::max(h.width, h.height);
    if (longSide > (h.Empty() ? kMaxEmptySide : kMaxPicturePixels) ||
        !PictureSizeAllowed(h.width, h.height)) {
        reader.FailTooLarge();
    }
    return h;
}

DibPalette ReadDibPalette(ByteReader& reader, const DibHeader& header) {
    DibPalette palette{};
    // Entries the file does not supply stay opaque black, so a pixel index beyond a short table
    // still has a defined colour.
    for (auto& entry : palette) entry = {0, 0, 0, 255};
    if (!header.Indexed()) {
        // Multiplied in 64 bits, because the entry count comes unchecked from the file; a table
        // longer than the remaining bytes makes Skip fail.
        reader.Skip(std::uint64_t{header.colorTableEntries} * header.paletteEntrySize);
        return palette;
    }
    for (std::uint32_t i = 0; i < header.paletteCount; ++i) {
        const auto bgr = reader.Bytes(header.paletteEntrySize);
        palette[i] = {bgr[2], bgr[1], bgr[0], 255};  // the fourth byte is reserved, not alpha
    }
    return palette;
}

}  // namespace tessaro
