#include "intake/gif/GifFrames.h"

#include <algorithm>
#include <cstring>

#include "base/Error.h"
#include "engine/PictureSize.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/gif/GifRecords.h"
#include "intake/gif/GifTimeline.h"

namespace tessaro {
namespace {

// Nothing drawn: the same clear pixel the still reader gives, so the first frame matches it.
constexpr std::uint8_t kClear[4] = {255, 255, 255, 0};
constexpr int kDisposeBackground = 2;
constexpr int kDisposePrevious = 3;
// The widest frame a GIF can declare: one row of its colour indices.
constexpr std::uint64_t kMaxFrameWidth = 65535;

void Fill(std::vector<std::uint8_t>& canvas) {
    for (std::size_t i = 0; i < canvas.size(); i += 4) std::memcpy(&canvas[i], kClear, 4);
}

}  // namespace

ImageSize GifFrames::Start(std::FILE* file) {
    gif_ = OpenGif(file);
    screen_ = {static_cast<std::uint32_t>(std::max(gif_->SWidth, 0)),
               static_cast<std::uint32_t>(std::max(gif_->SHeight, 0))};
    if (!PictureSizeAllowed(screen_.width, screen_.height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    // Two canvases (the one shown and the one "restore previous" goes back to), one row of a
    // frame's indices and the decoder.
    const std::uint64_t canvasBytes = std::uint64_t{screen_.width} * screen_.height * 4;
    RequireMemory(budget_, kGiflibStateBytes + 2 * canvasBytes + kMaxFrameWidth);
    canvas_ = ByteBuffer(canvasBytes);
    previous_ = ByteBuffer(canvasBytes);
    Fill(canvas_);
    Fill(previous_);
    // The loop block counts only before the first frame: read up to it.
    imagePending_ = SeekImage();
    ended_ = !imagePending_;
    return screen_;
}

bool GifFrames::Next(AnimationFrame& frame) {
    if (ended_ || !gif_) return false;
    if (!imagePending_ && !SeekImage()) {
        ended_ = true;
        return false;
    }
    imagePending_ = false;
    const std::uint64_t pixels = std::uint64_t{screen_.width} * screen_.height;
    framePixels_ += std::max<std::uint64_t>(pixels, 1);
    if (framePixels_ > budget_.framePixels) {
        throw BudgetError(ErrorReason::FrameBudgetOver, framePixels_, budget_.framePixels);
    }
    Dispose();
    const Control control = control_;
    DrawImage();
    ForgetSavedImages(gif_.get());
    frame.canvas = screen_;
    frame.rgba = canvas_.data();
    frame.durationMs = GifDurationMs(control.delayCs);
    return true;
}

// Reads records up to the next image descriptor, keeping its graphic control; false at the end.
// A file that ends without its terminator ends the animation there, as browsers play it.
bool GifFrames::SeekImage() {
    control_ = {};
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_.get(), &record) == GIF_ERROR) {
            if (imageSeen_ && gif_->Error == D_GIF_ERR_READ_FAILED) return false;
            FailGif(gif_->Error);
        }
        switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) FailGif(gif_->Error);
                return true;
            case EXTENSION_RECORD_TYPE:
                ReadExtension();
                break;
            case TERMINATE_RECORD_TYPE:
                if (!imageSeen_) FailGif(D_GIF_ERR_NO_IMAG_DSCR);
                return false;
            default:
                FailGif(D_GIF_ERR_WRONG_RECORD);
        }
    }
}

void GifFrames::ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) FailGif(gif_->Error);
    const bool loopBlock = code == APPLICATION_EXT_FUNC_CODE && IsNetscapeBlock(block) && !imageSeen_;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
            control_ = {gcb.DisposalMode, gcb.TransparentColor,
                        static_cast<std::uint32_t>(std::max(gcb.DelayTime, 0))};
        }
    }
    bool first = true;
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) FailGif(gif_->Error);
        if (loopBlock && first && !loopSeen_ && GifLoopCount(block) >= 0) {
            plays_ = GifPlays(GifLoopCount(block));
            loopSeen_ = true;
        }
        first = false;
    }
}

// Decodes the image whose descriptor was just read onto the canvas, clipped to the screen.
void GifFrames::DrawImage() {
    imageSeen_ = true;
    const GifImageDesc& desc = gif_->Image;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr) FailGif(D_GIF_ERR_NO_COLOR_MAP);
    std::uint8_t palette[256][4] = {};  // indices the map lacks are opaque black
    const int colours = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < 256; ++i) {
        if (i < colours) {
            palette[i][0] = map->Colors[i].Red;
            palette[i][1] = map->Colors[i].Green;
            palette[i][2] = map->Colors[i].Blue;
        }
        palette[i][3] = 255;
    }
    const auto left = static_cast<std::uint32_t>(desc.Left);
    const auto top = static_cast<std::uint32_t>(desc.Top);
    const auto width = static_cast<std::uint32_t>(desc.Width);
    const auto height = static_cast<std::uint32_t>(desc.Height);
    shownRect_ = {
        std::min(left, screen_.width), std::min(top, screen_.height),
        static_cast<std::uint32_t>(std::min<std::uint64_t>(left + width, screen_.width)),
        static_cast<std::uint32_t>(std::min<std::uint64_t>(top + height, screen_.height))};
    shownDisposal_ = control_.disposal;
    if (shownDisposal_ == kDisposePrevious) CopyRect(canvas_, previous_);

    if (std::uint64_t{width} * height == 0) {
        // No pixels: giflib skips the image data only once a line was read, so skip it here.
        int size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_.get(), &size, &block) == GIF_ERROR) FailGif(gif_->Error);
        while (block != nullptr) {
            if (DGifGetCodeNext(gif_.get(), &block) == GIF_ERROR) FailGif(gif_->Error);
        }
        return;
    }
    indices_.resize(width);
    // Rows in the order the file stores them: the four interlace passes, or top down.
    constexpr std::uint32_t kStart[4] = {0, 4, 2, 1};
    constexpr std::uint32_t kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint32_t step = desc.Interlace ? kStep[pass] : 1;
        for (std::uint32_t y = desc.Interlace ? kStart[pass] : 0; y < height; y += step) {
            if (DGifGetLine(gif_.get(), indices_.data(), static_cast<int>(width)) == GIF_ERROR) {
                FailGif(gif_->Error);
            }
            const std::uint64_t row = std::uint64_t{top} + y;
            if (row >= screen_.height) continue;
            std::uint8_t* out = canvas_.data() + (row * screen_.width + shownRect_.left) * 4;
            for (std::uint32_t x = shownRect_.left; x < shownRect_.right; ++x, out += 4) {
                const int index = indices_[x - left];
                if (index != control_.transparent) std::memcpy(out, palette[index], 4);
            }
        }
    }
}

// What the frame shown last leaves behind for the next one.
void GifFrames::Dispose() {
    if (shownDisposal_ == kDisposeBackground) {
        for (std::uint32_t y = shownRect_.top; y < shownRect_.bottom; ++y) {
            std::uint8_t* out = canvas_.data() + (std::uint64_t{y} * screen_.width) * 4;
            for (std::uint32_t x = shownRect_.left; x < shownRect_.right; ++x) {
                std::memcpy(out + std::uint64_t{x} * 4, kClear, 4);
            }
        }
    } else if (shownDisposal_ == kDisposePrevious) {
        CopyRect(previous_, canvas_);
    }
    shownDisposal_ = 0;
}

void GifFrames::CopyRect(const std::vector<std::uint8_t>& from,
                         std::vector<std::uint8_t>& to) const {
    const std::size_t bytes = std::size_t{shownRect_.right - shownRect_.left} * 4;
    for (std::uint32_t y = shownRect_.top; y < shownRect_.bottom; ++y) {
        const std::size_t at = (std::size_t{y} * screen_.width + shownRect_.left) * 4;
        std::memcpy(to.data() + at, from.data() + at, bytes);
    }
}

}  // namespace tessaro


namespace tessaro {

FrameTimeline GifFrames::ReadTimeline(std::FILE* file) {
    return ReadGifTimeline(file, budget_);
}

}  // namespace tessaro
