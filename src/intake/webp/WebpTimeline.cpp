/*
 * Lists the frame durations by walking the file's chunks with the demuxer. The loaded bytes pass
 * CheckWebp first, then the demuxer's canvas is compared with the header's and the frame count is
 * weighed, and only then does a FrameIterator step through the frames. Demuxer and iterator point
 * into the loaded bytes, so they are declared after them and destroyed before them.
 */
#include "intake/webp/WebpTimeline.h"

#include <memory>

#include "base/Error.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/webp/WebpFile.h"

namespace tessaro {
namespace {

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using DemuxPtr = std::unique_ptr<WebPDemuxer, DemuxDelete>;

// A frame iterator, released with its owner (libwebp may come to hold something in it).
class FrameIterator {
  public:
    explicit FrameIterator(const WebPDemuxer* demux) {
        // libwebp numbers frames from 1; asking for 0 would give the last one.
        if (!WebPDemuxGetFrame(demux, 1, &iter_)) throw DecodeError(kWebpDamaged);
    }
    ~FrameIterator() { WebPDemuxReleaseIterator(&iter_); }
    // A copy would release the same libwebp iterator a second time.
    FrameIterator(const FrameIterator&) = delete;
    FrameIterator& operator=(const FrameIterator&) = delete;

    int DurationMs() const { return iter_.duration; }
    bool Advance() { return WebPDemuxNextFrame(&iter_) != 0; }

  private:
    WebPIterator iter_{};
};

}  // namespace

FrameTimeline ReadWebpTimeline(std::FILE* file, const DecodeBudget& budget) {
    const BoundedFile bounded(file, kWebpDamaged);
    RequireMemory(budget, bounded.Size());
    const std::vector<std::uint8_t> data = bounded.BytesAt(0, bounded.Size());
    const WebpFacts facts = CheckWebp(data, budget, 2);
    const WebPData whole{data.data(), data.size()};
    const DemuxPtr demux(WebPDemux(&whole));
    if (!demux) throw DecodeError(kWebpDamaged);
    const std::uint32_t frames = WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT);
    if (frames == 0 || WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH) != facts.size.width ||
        WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT) != facts.size.height) {
        throw DecodeError(kWebpDamaged);
    }
    // Refused before a duration is kept, as WebpFrames refuses before its first frame.
    const std::uint64_t pixels = std::uint64_t{frames} * facts.size.width * facts.size.height;
    if (pixels > budget.framePixels) {
        throw BudgetError(ErrorReason::FrameBudgetOver, pixels, budget.framePixels);
    }
    // The file stays in memory beside the list, so both are charged together: 1,000 frames add
    // 4,000 bytes.
    RequireMemory(budget, data.size() + std::uint64_t{frames} * sizeof(std::uint32_t));

    FrameTimeline timeline;
    timeline.canvas = facts.size;
    timeline.plays = facts.animation ? WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT) : 1;
    timeline.durationsMs.reserve(frames);
    FrameIterator frame(demux.get());
    // The constructor has already loaded frame 1, so a duration is taken before the first Advance.
    // The count test comes first and keeps the list within its reserved size.
    do {
        const int shown = frame.DurationMs();
        // The demuxer gives each frame's own length, so nothing is subtracted as in
        // WebpFrames::Next, but the floor must match: 10 becomes 100, 11 stays 11.
        timeline.durationsMs.push_back(shown <= 10 ? 100 : static_cast<std::uint32_t>(shown));
    } while (timeline.durationsMs.size() < frames && frame.Advance());
    return timeline;
}

}  // namespace tessaro
