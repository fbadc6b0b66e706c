#include "intake/gif/GifReader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/gif/GifFile.h"
#include "intake/gif/GifFrames.h"
#include "intake/readers/ParkedRows.h"

namespace tessaro {
namespace {

// Nothing there: the screen around the frame and the frame's transparent colour.
constexpr std::uint8_t kClear[4] = {255, 255, 255, 0};

// Skips the blocks of one extension, keeping the transparent colour of a graphic control block.
void ReadExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) FailGif(gif->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            transparent = control.TransparentColor;
        }
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) FailGif(gif->Error);
    }
}

// Reads records up to the first image descriptor; gives the transparent colour that applies to
// that frame (NO_TRANSPARENT_COLOR when none).
int SeekFirstFrame(GifFileType* gif) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) FailGif(gif->Error);
        switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif) == GIF_ERROR) FailGif(gif->Error);
                return transparent;
            case EXTENSION_RECORD_TYPE:
                ReadExtension(gif, transparent);
                break;
            case TERMINATE_RECORD_TYPE:
                FailGif(D_GIF_ERR_NO_IMAG_DSCR);
            default:
                FailGif(D_GIF_ERR_WRONG_RECORD);
        }
    }
}

// Where the first frame lies on the screen, and how its indices become RGBA.
struct Frame {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
    std::uint8_t palette[256][4] = {};  // RGBA per index; indices the map lacks are opaque black
};

Frame DescribeFrame(const GifFileType* gif, ImageSize screen, int transparent) {
    const GifImageDesc& desc = gif->Image;
    if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0 ||
        std::uint64_t(desc.Left) + std::uint64_t(desc.Width) > screen.width ||
        std::uint64_t(desc.Top) + std::uint64_t(desc.Height) > screen.height) {
        FailGif(D_GIF_ERR_IMAGE_DEFECT);
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr) FailGif(D_GIF_ERR_NO_COLOR_MAP);

    Frame frame{std::uint32_t(desc.Left), std::uint32_t(desc.Top), std::uint32_t(desc.Width),
                std::uint32_t(desc.Height), desc.Interlace};
    const int colours = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* rgba = frame.palette[i];
        if (i < colours) {
            rgba[0] = map->Colors[i].Red;
            rgba[1] = map->Colors[i].Green;
            rgba[2] = map->Colors[i].Blue;
        }
        rgba[3] = 255;
    }
    if (transparent >= 0 && transparent < 256) {
        std::copy(kClear, kClear + 4, frame.palette[transparent]);
    }
    return frame;
}

// The frame's rows in the order the file stores them: the four interlace passes, or top down.
std::vector<std::uint32_t> StoredRowOrder(const Frame& frame) {
    std::vector<std::uint32_t> order;
    order.reserve(frame.height);
    if (!frame.interlaced) {
        for (std::uint32_t y = 0; y < frame.height; ++y) order.push_back(y);
        return order;
    }
    constexpr std::uint32_t kStart[4] = {0, 4, 2, 1};
    constexpr std::uint32_t kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (std::uint32_t y = kStart[pass]; y < frame.height; y += kStep[pass]) order.push_back(y);
    }
    return order;
}

void FillClear(std::uint8_t* row, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x) std::copy(kClear, kClear + 4, row + x * 4);
}

// Decodes the next stored frame row and paints it into a screen row that is clear around it.
void DecodeRowInto(GifFileType* gif, const Frame& frame, std::vector<std::uint8_t>& indices,
                   std::uint8_t* screenRow) {
    if (frame.width > 0 &&
        DGifGetLine(gif, indices.data(), static_cast<int>(frame.width)) == GIF_ERROR) {
        FailGif(gif->Error);
    }
    std::uint8_t* out = screenRow + std::size_t{frame.left} * 4;
    for (std::uint32_t x = 0; x < frame.width; ++x, out += 4) {
        std::copy(frame.palette[indices[x]], frame.palette[indices[x]] + 4, out);
    }
}

}  // namespace

void GifReader::Read(std::FILE* file, RowSink& sink) {
    GifPtr gif = OpenGif(file);
    const ImageSize screen{static_cast<std::uint32_t>(std::max(gif->SWidth, 0)),
                           static_cast<std::uint32_t>(std::max(gif->SHeight, 0))};
    if (!PictureSizeAllowed(screen.width, screen.height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    const Frame frame = DescribeFrame(gif.get(), screen, SeekFirstFrame(gif.get()));
    const std::uint64_t stride = std::uint64_t{screen.width} * 4;
    // The decoder, one row of frame indices, one screen row and the stored row order.
    const std::uint64_t working = kGiflibStateBytes + frame.width + stride +
                                  std::uint64_t{frame.height} * sizeof(std::uint32_t);
    RequireMemory(budget_, working);
    auto indices = ByteBuffer(std::max<std::uint32_t>(frame.width, 1));
    auto scratch = ByteBuffer(stride);

    sink.Begin(screen);
    if (!frame.interlaced) {
        for (std::uint32_t y = 0; y < screen.height; ++y) {
            const bool wanted = sink.WantsRow(y);
            const bool inFrame = y >= frame.top && y - frame.top < frame.height;
            if (!wanted && !inFrame) continue;
            FillClear(scratch.data(), screen.width);
            if (inFrame) DecodeRowInto(gif.get(), frame, indices, scratch.data());
            if (wanted) sink.Row(y, scratch.data());
        }
        return;
    }
    // Interlaced rows arrive out of order: park the wanted ones until the last pass is done.
    ParkedRows parked(sink, screen, budget_, working);
    for (std::uint32_t y = 0; y < screen.height; ++y) {
        if (std::uint8_t* row = parked.At(y)) FillClear(row, screen.width);
    }
    for (const std::uint32_t frameRow : StoredRowOrder(frame)) {
        std::uint8_t* row = parked.At(frame.top + frameRow);
        if (row == nullptr) {
            row = scratch.data();
            FillClear(row, screen.width);
        }
        DecodeRowInto(gif.get(), frame, indices, row);
    }
    parked.Deliver();
}

}  // namespace tessaro

namespace tessaro {

GifReader::GifReader() = default;
GifReader::~GifReader() = default;

FrameReader* GifReader::Frames() {
    frames_ = std::make_unique<GifFrames>(budget_);
    return frames_.get();
}

}  // namespace tessaro
