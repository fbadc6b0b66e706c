/*
 * Walks a GIF's records once, front to back, and gathers the canvas size, a duration per image and
 * the number of plays without decompressing pixels. Run pairs SeekImage, which consumes extensions
 * up to the next image descriptor, with SkipImageData, which must follow so that the stream stands
 * at a record boundary again; Count then charges the budgets and stores the duration. The list of
 * durations doubles as state: while it is empty, a read fault is thrown and a loop block may
 * count; afterwards a read fault only ends the timeline.
 */
#include "intake/gif/GifTimeline.h"

#include <algorithm>

#include "base/Error.h"
#include "engine/PictureSize.h"
#include "intake/BudgetError.h"
#include "intake/gif/GifFile.h"
#include "intake/gif/GifRecords.h"

namespace tessaro {
namespace {

// The walk over the records, one image at a time.
class TimelineWalk {
  public:
    TimelineWalk(std::FILE* file, const DecodeBudget& budget)
        : budget_(budget), gif_(OpenGif(file)) {}

    FrameTimeline Run();

  private:
    // The next image's delay in centiseconds, its descriptor read; nothing at the end.
    bool SeekImage(std::uint32_t& delayCs);
    void ReadExtension(std::uint32_t& delayCs);
    void SkipImageData();
    void Count(std::uint32_t delayCs);

    DecodeBudget budget_;
    GifPtr gif_;
    FrameTimeline timeline_;
    std::uint64_t framePixels_ = 0;
    bool loopSeen_ = false;
};

FrameTimeline TimelineWalk::Run() {
    const std::uint32_t width = static_cast<std::uint32_t>(std::max(gif_->SWidth, 0));
    const std::uint32_t height = static_cast<std::uint32_t>(std::max(gif_->SHeight, 0));
    if (!PictureSizeAllowed(width, height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    timeline_.canvas = {width, height};
    RequireMemory(budget_, kGiflibStateBytes);
    for (;;) {
        // Starts at 0 for each image, so a delay never carries over: a frame without a graphic
        // control block gets 0, which GifDurationMs turns into 100 ms.
        std::uint32_t delayCs = 0;
        // A fault before the first frame is the file's, as GifFrames::Start raises it; a later
        // one ends the timeline where GifFrames::Next will raise it.
        try {
            if (!SeekImage(delayCs)) break;
            if (gif_->Image.ColorMap == nullptr && gif_->SColorMap == nullptr) {
                FailGif(D_GIF_ERR_NO_COLOR_MAP);
            }
            SkipImageData();
        } catch (const DecodeError&) {
            if (timeline_.durationsMs.empty()) throw;
            timeline_.whole = false;
            break;
        }
        ForgetSavedImages(gif_.get());
        // Outside the try, so an exceeded budget reaches the caller however many frames came
        // before, and never just shortens the timeline.
        Count(delayCs);
    }
    return std::move(timeline_);
}

bool TimelineWalk::SeekImage(std::uint32_t& delayCs) {
    const bool imageSeen = !timeline_.durationsMs.empty();
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_.get(), &record) == GIF_ERROR) {
            // Once an image was read, running out of bytes where a record should begin is a normal
            // end, and whole is left alone. Any other error still fails.
            if (imageSeen && gif_->Error == D_GIF_ERR_READ_FAILED) return false;
            FailGif(gif_->Error);
        }
        switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) FailGif(gif_->Error);
                return true;
            case EXTENSION_RECORD_TYPE:
                ReadExtension(delayCs);
                break;
            case TERMINATE_RECORD_TYPE:
                if (!imageSeen) FailGif(D_GIF_ERR_NO_IMAG_DSCR);
                return false;
            default:
                FailGif(D_GIF_ERR_WRONG_RECORD);
        }
    }
}

void TimelineWalk::ReadExtension(std::uint32_t& delayCs) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) FailGif(gif_->Error);
    // Decided before the loop below, because DGifGetExtensionNext replaces the block holding the
    // name with the next sub-block.
    const bool loopBlock = code == APPLICATION_EXT_FUNC_CODE && IsNetscapeBlock(block) &&
                           timeline_.durationsMs.empty();
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
            delayCs = static_cast<std::uint32_t>(std::max(gcb.DelayTime, 0));
        }
    }
    bool first = true;
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) FailGif(gif_->Error);
        // Only the sub-block right after the name is tried: 3, 1, 5, 0 is loop count 5, so 6
        // plays. One that gives -1 leaves loopSeen_ false, and a later loop block can still count.
        if (loopBlock && first && !loopSeen_ && GifLoopCount(block) >= 0) {
            timeline_.plays = GifPlays(GifLoopCount(block));
            loopSeen_ = true;
        }
        first = false;
    }
}

void TimelineWalk::SkipImageData() {
    int size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_.get(), &size, &block) == GIF_ERROR) FailGif(gif_->Error);
    while (block != nullptr) {
        if (DGifGetCodeNext(gif_.get(), &block) == GIF_ERROR) FailGif(gif_->Error);
    }
}

// Each frame composites the whole canvas, as GifFrames counts it; its duration is kept.
void TimelineWalk::Count(std::uint32_t delayCs) {
    const std::uint64_t pixels = std::uint64_t{timeline_.canvas.width} * timeline_.canvas.height;
    // An empty canvas is charged one pixel per frame; at zero cost, its frame count would never
    // meet this budget.
    framePixels_ += std::max<std::uint64_t>(pixels, 1);
    if (framePixels_ > budget_.framePixels) {
        throw BudgetError(ErrorReason::FrameBudgetOver, framePixels_, budget_.framePixels);
    }
    const std::uint64_t frames = timeline_.durationsMs.size() + 1;
    // Asked for before the list grows, for all durations including this one: 1000 frames need 4000
    // bytes beside the decoder's state.
    RequireMemory(budget_, kGiflibStateBytes + frames * sizeof(std::uint32_t));
    timeline_.durationsMs.push_back(GifDurationMs(delayCs));
}

}  // namespace

FrameTimeline ReadGifTimeline(std::FILE* file, const DecodeBudget& budget) {
    return TimelineWalk(file, budget).Run();
}

}  // namespace tessaro
