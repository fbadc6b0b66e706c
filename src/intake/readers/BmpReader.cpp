#include "intake/readers/BmpReader.h"

#include <algorithm>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/readers/DibHeader.h"
#include "intake/readers/DibRle.h"
#include "intake/readers/DibRowDecoder.h"
#include "intake/readers/ParkedRows.h"

namespace tessaro {
namespace {

constexpr const char* kInvalid = "Bitmap ist ungültig";
constexpr std::uint64_t kFileHeaderSize = 14;
// File header, the largest DIB header, four masks and a full palette.
constexpr std::uint64_t kMaxPrologue = kFileHeaderSize + 124 + 16 + 256 * 4;

struct BitmapLayout {
    DibHeader header;
    DibPalette palette;
    std::uint64_t pixelOffset = 0;
};

BitmapLayout ReadLayout(const BoundedFile& file) {
    const auto prologue = file.BytesAt(0, std::min(file.Size(), kMaxPrologue));
    ByteReader reader(prologue, kInvalid);
    if (reader.U8() != 'B' || reader.U8() != 'M') reader.Fail();
    reader.Skip(8);  // file size and reserved words: often wrong, never needed
    BitmapLayout layout;
    layout.pixelOffset = reader.U32();
    layout.header = ReadDibHeader(reader, DibContext::kBitmapFile);
    if (layout.pixelOffset < reader.Position() || layout.pixelOffset > file.Size()) reader.Fail();
    if (layout.header.Indexed()) layout.palette = ReadDibPalette(reader, layout.header);
    return layout;
}

// Reads only what the header declares, and never more than any stream for this size can use:
// padding after the stream (a 16×16 picture in a file of gigabytes) is not read. Indices are
// decoded straight into the rows the sink wants, parked in its own storage where it has some,
// and expanded to RGBA in place; every other row shares one scratch row.
void ReadRle(const BoundedFile& file, const BitmapLayout& layout, RowSink& sink,
             const DecodeBudget& budget) {
    const DibHeader& h = layout.header;
    const std::uint64_t available = file.Size() - layout.pixelOffset;
    if (h.imageSize > available) file.Fail();
    const std::uint64_t length =
        std::min(h.imageSize != 0 ? h.imageSize : available, MaxDibRleBytes(h));
    ParkedRows parked(sink, {h.width, h.height}, budget,
                      length + h.width + std::uint64_t{h.height} * sizeof(std::uint8_t*));
    const auto data = file.BytesAt(layout.pixelOffset, length);
    auto scratch = ByteBuffer(h.width);
    std::vector<std::uint8_t*> rows(h.height, scratch.data());
    for (std::uint32_t y = 0; y < h.height; ++y) {
        if (std::uint8_t* row = parked.At(y)) {
            std::fill_n(row, h.width, std::uint8_t{0});
            rows[h.height - 1 - y] = row;
        }
    }
    DecodeDibRle(h, data, kInvalid, rows);
    for (std::uint32_t y = 0; y < h.height; ++y) {
        if (std::uint8_t* row = parked.At(y)) IndicesToRgba(row, h.width, layout.palette, row);
    }
    parked.Deliver();
}

// Whether any stored row has a non-zero alpha value; stops at the first one found.
bool AnyAlpha(const BoundedFile& file, const BitmapLayout& layout, const DibRowDecoder& decoder,
              std::vector<std::uint8_t>& row) {
    const DibHeader& h = layout.header;
    for (std::uint32_t y = 0; y < h.height; ++y) {
        file.ReadAt(layout.pixelOffset + y * h.Stride(), row.data(), row.size());
        if (decoder.AnyAlpha(row.data())) return true;
    }
    return false;
}

void ReadUncompressed(const BoundedFile& file, const BitmapLayout& layout, RowSink& sink,
                      const DecodeBudget& budget) {
    const DibHeader& h = layout.header;
    // The last row may lack its padding; every other row must be there in full.
    const std::uint64_t needed = (h.height - 1) * h.Stride() + h.RowBytes();
    if (!file.Holds(layout.pixelOffset, needed)) file.Fail();
    RequireMemory(budget, h.RowBytes() + std::uint64_t{h.width} * 4);
    auto row = ByteBuffer(h.RowBytes());
    auto rgba = ByteBuffer(std::uint64_t{h.width} * 4);
    DibRowDecoder decoder(h, layout.palette);
    if (decoder.HasAlphaChannel()) decoder.UseAlpha(AnyAlpha(file, layout, decoder, row));
    for (std::uint32_t y = 0; y < h.height; ++y) {
        if (!sink.WantsRow(y)) continue;
        const std::uint64_t stored = h.topDown ? y : h.height - 1 - y;
        file.ReadAt(layout.pixelOffset + stored * h.Stride(), row.data(), row.size());
        decoder.Decode(row.data(), rgba.data());
        sink.Row(y, rgba.data());
    }
}

}  // namespace

void BmpReader::Read(std::FILE* file, RowSink& sink) {
    const BoundedFile window(file, kInvalid);
    const BitmapLayout layout = ReadLayout(window);
    sink.Begin({layout.header.width, layout.header.height});
    if (layout.header.Empty()) {
        DeliverEmptyRows(layout.header.height, sink);
    } else if (layout.header.Rle()) {
        ReadRle(window, layout, sink, budget_);
    } else {
        ReadUncompressed(window, layout, sink, budget_);
    }
}

}  // namespace tessaro
