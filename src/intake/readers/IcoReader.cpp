#include "intake/readers/IcoReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/readers/ByteReader.h"
#include "intake/readers/DibHeader.h"
#include "intake/readers/DibRowDecoder.h"
#include "intake/readers/PngReader.h"

namespace tessaro {
namespace {

constexpr const char* kInvalid = "Bitmap ist ungültig";
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Enough for a V5 bitmap header, or a 40-byte one and its four masks; a PNG needs 26.
constexpr std::uint64_t kMaxHeadBytes = 124 + 16;

struct IconImage {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool png = false;
    std::uint64_t pixels = 0;
    unsigned depth = 0;
    std::uint64_t width = 0;
    // A bitmap's bytes as its header describes them: the entry's size is read no further.
    std::uint64_t bitmapBytes = 0;
};

bool IsPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature &&
           std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

// Size and depth from the image's own header: the directory's bytes are often wrong (0 stands
// for 256, depth is frequently left 0).
void Measure(const BoundedFile& file, IconImage& image) {
    const auto head = file.BytesAt(image.offset, std::min(image.size, kMaxHeadBytes));
    ByteReader reader(head, kInvalid);
    image.png = IsPng(head);
    if (image.png) {
        reader.Seek(16);  // signature, IHDR length and type
        const std::uint64_t width = (std::uint64_t{reader.U8()} << 24) |
                                    (std::uint64_t{reader.U8()} << 16) |
                                    (std::uint64_t{reader.U8()} << 8) | reader.U8();
        const std::uint64_t height = (std::uint64_t{reader.U8()} << 24) |
                                     (std::uint64_t{reader.U8()} << 16) |
                                     (std::uint64_t{reader.U8()} << 8) | reader.U8();
        const unsigned bitDepth = reader.U8();
        static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        const unsigned colorType = reader.U8();
        image.pixels = width * height;
        image.width = width;
        image.depth = bitDepth * (colorType < 7 ? kChannels[colorType] : 0);
        return;
    }
    const DibHeader header = ReadDibHeader(reader, DibContext::kIconImage);
    image.pixels = std::uint64_t{header.width} * header.height;
    image.depth = header.bitCount;
    image.width = header.width;
    // An icon's colour table has at most 256 entries; the masks live in the head bytes.
    const std::uint64_t maskStride = (std::uint64_t{header.width} + 31) / 32 * 4;
    image.bitmapBytes = kMaxHeadBytes + std::min<std::uint64_t>(header.colorTableEntries, 256) * 4 +
                        (header.Stride() + maskStride) * header.height;
}

IconImage ChooseImage(const BoundedFile& file) {
    const auto dirBytes = file.BytesAt(0, std::min<std::uint64_t>(file.Size(), 6));
    ByteReader dir(dirBytes, kInvalid);
    if (dir.U16() != 0 || dir.U16() != 1) dir.Fail();
    const std::uint16_t count = dir.U16();
    if (count == 0) dir.Fail();
    const auto entryBytes = file.BytesAt(6, std::uint64_t{count} * 16);
    ByteReader entries(entryBytes, kInvalid);
    IconImage best;
    for (std::uint16_t i = 0; i < count; ++i) {
        entries.Skip(8);  // width, height, colours, reserved, planes, depth: see Measure
        IconImage image;
        image.size = entries.U32();
        image.offset = entries.U32();
        // Every entry must lie inside the file, chosen or not: a directory that points
        // elsewhere belongs to a damaged icon.
        if (image.size == 0 || !file.Holds(image.offset, image.size)) file.Fail();
        Measure(file, image);
        if (i == 0 || image.pixels > best.pixels ||
            (image.pixels == best.pixels && image.depth > best.depth)) {
            best = image;
        }
    }
    return best;
}

// Reads the embedded PNG through the PNG reader, straight from the file. Its own texts name PNG
// defects, but to the user this is a damaged icon.
void ReadPng(const BoundedFile& file, const IconImage& image, const DecodeBudget& budget,
             RowSink& sink) {
    const auto stream = file.OpenRange(image.offset, image.size);
    PngReader reader;
    reader.SetBudget(budget);
    try {
        reader.Read(stream.get(), sink);
    } catch (const DecodeError&) {
        throw DecodeError(kInvalid);
    }
}

struct MaskedBitmap {
    DibHeader header;
    DibPalette palette;
    std::span<const std::uint8_t> colors;  // XOR image, header.Stride() per row
    std::span<const std::uint8_t> mask;    // AND mask, empty when the icon has none
    std::uint64_t maskStride = 0;
};

MaskedBitmap Split(const std::vector<std::uint8_t>& bytes) {
    ByteReader reader(bytes, kInvalid);
    MaskedBitmap bitmap;
    bitmap.header = ReadDibHeader(reader, DibContext::kIconImage);
    const DibHeader& h = bitmap.header;
    bitmap.palette = ReadDibPalette(reader, h);
    bitmap.colors = reader.Bytes(h.Stride() * h.height);
    bitmap.maskStride = (std::uint64_t{h.width} + 31) / 32 * 4;
    // 32-bit images may come without a mask, their alpha channel standing in for it.
    const std::uint64_t maskSize = bitmap.maskStride * h.height;
    if (reader.Remaining() >= maskSize) {
        bitmap.mask = reader.Bytes(maskSize);
    } else if (h.bitCount != 32) {
        reader.Fail();
    }
    return bitmap;
}

void ReadBitmap(const std::vector<std::uint8_t>& bytes, RowSink& sink) {
    const MaskedBitmap bitmap = Split(bytes);
    const DibHeader& h = bitmap.header;
    sink.Begin({h.width, h.height});
    if (h.Empty()) {
        DeliverEmptyRows(h.height, sink);
        return;
    }
    DibRowDecoder decoder(h, bitmap.palette);
    bool alpha = false;
    for (std::uint32_t y = 0; y < h.height && !alpha; ++y) {
        alpha = decoder.AnyAlpha(bitmap.colors.data() + y * h.Stride());
    }
    decoder.UseAlpha(alpha);
    auto rgba = ByteBuffer(std::uint64_t{h.width} * 4);
    for (std::uint32_t y = 0; y < h.height; ++y) {
        if (!sink.WantsRow(y)) continue;
        const std::uint64_t stored = h.topDown ? y : h.height - 1 - y;
        decoder.Decode(bitmap.colors.data() + stored * h.Stride(), rgba.data());
        if (!alpha && !bitmap.mask.empty()) {
            const std::uint8_t* mask = bitmap.mask.data() + stored * bitmap.maskStride;
            for (std::uint32_t x = 0; x < h.width; ++x) {
                if ((mask[x / 8] >> (7 - x % 8)) & 1) rgba[std::size_t{x} * 4 + 3] = 0;
            }
        }
        sink.Row(y, rgba.data());
    }
}

}  // namespace

void IcoReader::Read(std::FILE* file, RowSink& sink) {
    const BoundedFile window(file, kInvalid);
    const IconImage image = ChooseImage(window);
    if (image.png) {
        ReadPng(window, image, budget_, sink);
        return;
    }
    const std::uint64_t length = std::min(image.size, image.bitmapBytes);
    RequireMemory(budget_, length + image.width * 4);
    ReadBitmap(window.BytesAt(image.offset, length), sink);
}

}  // namespace tessaro
