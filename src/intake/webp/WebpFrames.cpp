/*
 * Plays a WebP one composited canvas at a time. Start loads and checks the file and opens decoder_
 * over data_, which must stay unchanged from then on. Next takes one canvas per call and turns its
 * end time into a duration through shownUntilMs_; ReadTimeline leaves that progress as it is.
 */
#include "intake/webp/WebpFrames.h"

#include "base/Error.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/webp/WebpTimeline.h"

namespace tessaro {

ImageSize WebpFrames::Start(std::FILE* file) {
    const BoundedFile bounded(file, kWebpDamaged);
    RequireMemory(budget_, bounded.Size());
    data_ = bounded.BytesAt(0, bounded.Size());
    // A still picture goes through the same decoder, which then holds its two canvases too.
    const WebpFacts facts = CheckWebp(data_, budget_, 2);
    decoder_ = OpenAnimDecoder(data_);
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder_.get(), &info) || info.frame_count == 0 ||
        info.canvas_width != facts.size.width || info.canvas_height != facts.size.height) {
        throw DecodeError(kWebpDamaged);
    }
    canvas_ = facts.size;
    const std::uint64_t pixels = std::uint64_t{info.frame_count} * canvas_.width * canvas_.height;
    if (pixels > budget_.framePixels) {
        throw BudgetError(ErrorReason::FrameBudgetOver, pixels, budget_.framePixels);
    }
    plays_ = facts.animation ? info.loop_count : 1;
    return canvas_;
}

bool WebpFrames::Next(AnimationFrame& frame) {
    // Before Start there is no decoder, and the answer is the same as after the last frame.
    if (!decoder_ || !WebPAnimDecoderHasMoreFrames(decoder_.get())) return false;
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder_.get(), &rgba, &timestamp) || rgba == nullptr) {
        throw DecodeError(kWebpDamaged);
    }
    // libwebp gives the time the frame ends, counted from the start.
    const int shown = timestamp - shownUntilMs_;
    shownUntilMs_ = timestamp;
    frame.canvas = canvas_;
    // Points into the decoder's own canvas, so the pixels hold only until the following call to
    // Next.
    frame.rgba = rgba;
    // End times 40, 45 and 145 give 40, 100 and 100 ms: the second frame's 5 ms is raised to 100.
    frame.durationMs = shown <= 10 ? 100 : static_cast<std::uint32_t>(shown);
    return true;
}

}  // namespace tessaro

namespace tessaro {

FrameTimeline WebpFrames::ReadTimeline(std::FILE* file) {
    return ReadWebpTimeline(file, budget_);
}

}  // namespace tessaro
