/*
 * Validates a WMF or EMF header, derives the picture's pixel size from it and hands the sink white
 * rows. Read picks the parser by enhanced_, and both parsers pass their extents through ToPixels
 * and CheckedSize. The sink therefore sees Begin only after the header has passed its checks, and
 * rows only after Begin.
 */
#include "intake/readers/MetafileReader.h"

#include <algorithm>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BoundedFile.h"
#include "intake/readers/ByteReader.h"

namespace tessaro {
namespace {

constexpr const char* kInvalid = "Metadatei ist ungültig";
constexpr std::int64_t kDpi = 96;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint64_t kPlaceableSize = 22;
constexpr std::uint64_t kMetaHeaderSize = 18;

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520u;  // " EMF"
constexpr std::uint32_t kEmfMinHeaderSize = 88;
constexpr std::int64_t kHundredthMmPerInch = 2540;

// extent · 96 / perInch, rounded half away from zero.
std::int64_t ToPixels(std::int64_t extent, std::int64_t perInch) {
    // Half the divisor, with the sign of the extent, is added because integer division truncates
    // towards zero: 1000 units at 2540 per inch give (96000 + 1270) / 2540 = 38.
    const std::int64_t scaled = extent * kDpi;
    return (scaled + (scaled >= 0 ? perInch / 2 : -perInch / 2)) / perInch;
}

ImageSize CheckedSize(ByteReader& reader, std::int64_t width, std::int64_t height) {
    // The sign is tested before the casts, since a negative extent would wrap to a huge unsigned
    // value and be reported as too large.
    if (width <= 0 || height <= 0) reader.Fail();
    if (!PictureSizeAllowed(static_cast<std::uint64_t>(width),
                            static_cast<std::uint64_t>(height))) {
        reader.FailTooLarge();
    }
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

ImageSize ReadWmfSize(const BoundedFile& file) {
    const auto head = file.BytesAt(0, std::min(file.Size(), kPlaceableSize + kMetaHeaderSize));
    ByteReader r(head, kInvalid);
    if (r.U32() != kPlaceableKey) r.Fail();
    std::uint16_t checksum = 0;
    r.Seek(0);
    // The checksum is the XOR of the ten 16-bit words before it, bytes 0 to 19, so the header is
    // read twice: once as words, then by field.
    for (int i = 0; i < 10; ++i) checksum ^= r.U16();
    r.Seek(6);
    // Declarators in one declaration are initialised left to right, which keeps these reads in
    // file order; function arguments would not guarantee that.
    const std::int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
    const std::uint16_t perInch = r.U16();
    r.Skip(4);  // reserved
    if (r.U16() != checksum || perInch == 0) r.Fail();

    const std::uint16_t type = r.U16();
    const std::uint16_t headerWords = r.U16();
    const std::uint16_t version = r.U16();
    const std::uint32_t sizeWords = r.U32();
    if ((type != 1 && type != 2) || headerWords != kMetaHeaderSize / 2 ||
        (version != 0x300 && version != 0x100)) {
        r.Fail();
    }
    // The whole record stream must be there; a cut-off metafile is damaged even though the
    // records are never played back.
    const std::uint64_t bytes = std::uint64_t{sizeWords} * 2;
    // The size counts 16-bit words from the end of the placeable header: 100 words need 200 bytes
    // from offset 22.
    if (bytes < kMetaHeaderSize || !file.Holds(kPlaceableSize, bytes)) r.Fail();
    return CheckedSize(r, ToPixels(std::int64_t{right} - left, perInch),
                       ToPixels(std::int64_t{bottom} - top, perInch));
}

ImageSize ReadEmfSize(const BoundedFile& file) {
    const auto head = file.BytesAt(0, std::min<std::uint64_t>(file.Size(), kEmfMinHeaderSize));
    ByteReader r(head, kInvalid);
    if (r.U32() != kEmrHeader) r.Fail();
    const std::uint32_t headerSize = r.U32();
    r.Skip(16);  // rclBounds: device pixels of the recording device, not the picture's size
    const std::int32_t left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
    if (r.U32() != kEmfSignature) r.Fail();
    r.U32();  // version
    const std::uint32_t totalBytes = r.U32();
    // What passes satisfies 88 <= headerSize <= totalBytes <= file size.
    if (headerSize < kEmfMinHeaderSize || headerSize % 4 != 0 || totalBytes < headerSize ||
        totalBytes > file.Size()) {
        r.Fail();
    }
    // Widened before subtracting, because the difference of two 32-bit coordinates can overflow 32
    // bits. A reversed rectangle gives a negative extent, which CheckedSize refuses.
    return CheckedSize(r, ToPixels(std::int64_t{right} - left, kHundredthMmPerInch),
                       ToPixels(std::int64_t{bottom} - top, kHundredthMmPerInch));
}

}  // namespace

void MetafileReader::Read(std::FILE* file, RowSink& sink) {
    const BoundedFile window(file, kInvalid);
    const ImageSize size = enhanced_ ? ReadEmfSize(window) : ReadWmfSize(window);
    sink.Begin(size);
    std::vector<std::uint8_t> white;
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (!sink.WantsRow(y)) continue;
        // One row of 255s serves every wanted row, and is allocated only once a row is wanted.
        if (white.empty()) white.assign(std::size_t{size.width} * 4, 255);
        sink.Row(y, white.data());
    }
}

}  // namespace tessaro
