#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/DoorChecks.h"
#include "intake/LoadAndScale.h"
#include "intake/OpenForReading.h"
#include "intake/ReaderFactory.h"
#include "intake/sampling/AreaSink.h"
#include "intake/sampling/CanvasSampling.h"

namespace tessaro {
namespace {

// A frame reader's DecodeError that names no reason leaves as DamagedPicture of the kind, as
// ReadTagged words a still picture's.
template <typename Call>
auto Tagged(const PictureKindInfo& kind, Call call) {
    try {
        return call();
    } catch (const DecodeError& e) {
        if (e.Reason() != ErrorReason::Unspecified) throw;
        throw DecodeError(e.what(),
                          {ErrorReason::DamagedPicture, {}, 0, std::string(kind.extension)});
    }
}

// What the animation door says of a picture that does not move: one frame of 0 ms, played once,
// read through the still door. A GIF of one frame is one too, whatever its loop block says.
AnimationTimeline Still(std::uint32_t width = 0, std::uint32_t height = 0) {
    return {width, height, 1, {0}, true};
}

AnimationTimeline Public(FrameTimeline timeline) {
    if (timeline.durationsMs.size() <= 1)
        return Still(timeline.canvas.width, timeline.canvas.height);
    return {timeline.canvas.width, timeline.canvas.height, timeline.plays,
            std::move(timeline.durationsMs), timeline.whole};
}

}  // namespace

AnimationTimeline ReadAnimationTimeline(const PictureSource& source, const DecodeBudget& budget,
                                        const IntakeRules& rules) {
    const OpenedPicture picture = OpenPicture(source, rules.kinds);
    const std::unique_ptr<PictureReader> reader = MakeReader(picture.kind, budget);
    FrameReader* frames = reader->Frames();
    if (frames == nullptr) return Still();
    return Public(Tagged(picture.kind, [&] { return frames->ReadTimeline(picture.file); }));
}

struct Animation::State {
    State(const PictureSource& source, const FrameSampling& how, const DecodeBudget& limits,
          const IntakeRules& given)
        : sampling(how),
          budget(limits),
          rules(given),
          picture(OpenPicture(source, given.kinds)),
          start(std::ftell(picture.file)) {}

    // Back to where the picture began, for the next pass over it.
    void SeekToStart() const {
        if (start < 0 || std::fseek(picture.file, start, SEEK_SET) != 0) {
            const int error = errno;
            throw IoError(
                Format("Datei kann nicht gelesen werden. %s", SystemMessage(error).c_str()),
                {ErrorReason::CannotOpen, {}, error, {}});
        }
    }

    // A fresh frame reader at the first frame.
    void StartFrames() {
        SeekToStart();
        reader = MakeReader(picture.kind, budget);
        frames = reader->Frames();
        Tagged(picture.kind, [&] { return frames->Start(picture.file); });
        delivered = 0;
    }

    bool NextCanvas(AnimationFrame& canvas) {
        if (!Tagged(picture.kind, [&] { return frames->Next(canvas); })) return false;
        ++delivered;
        return true;
    }

    // The one frame of a picture that does not move, as the still doors read it.
    Raster ReadStill() const {
        SeekToStart();
        const PictureSource again =
            PictureSource::FromOpenFile(picture.file, picture.kind.extension);
        if (!sampling.areas) return LoadCentreSampled(again, sampling.shape, budget, rules);
        AreaStreaming streaming;
        streaming.cellsHeld = sampling.cellsHeld;
        return LoadAreaSampled(again, sampling.shape, *sampling.areas, budget, rules, streaming,
                               sampling.stillAreas);
    }

    FrameSampling sampling;
    DecodeBudget budget;
    IntakeRules rules;
    OpenedPicture picture;
    long start;
    AnimationTimeline timeline;
    std::unique_ptr<PictureReader> reader;
    FrameReader* frames = nullptr;  // of reader; none for a picture that does not move
    std::uint64_t delivered = 0;    // frames given or skipped in this play
};

Animation::Animation(const PictureSource& source, const FrameSampling& sampling,
                     const DecodeBudget& budget, const IntakeRules& rules) {
    RefuseNegativeWidth(sampling.shape.width);
    if (sampling.areas) SubsampleSize(0, 0, *sampling.areas);  // a grid out of bounds is a mistake
    state_ = std::make_unique<State>(source, sampling, budget, rules);
    State& s = *state_;
    s.reader = MakeReader(s.picture.kind, budget);
    FrameReader* frames = s.reader->Frames();
    if (frames == nullptr) {
        s.timeline = Still();
        return;
    }
    s.timeline =
        Public(Tagged(s.picture.kind, [&] { return frames->ReadTimeline(s.picture.file); }));
    if (s.timeline.Moves()) s.StartFrames();
}

Animation::~Animation() = default;
Animation::Animation(Animation&&) noexcept = default;
Animation& Animation::operator=(Animation&&) noexcept = default;

const AnimationTimeline& Animation::Timeline() const {
    return state_->timeline;
}

bool Animation::Next(SampledFrame& frame) {
    State& s = *state_;
    if (s.frames == nullptr) {
        if (s.delivered > 0) return false;
        frame.pixels = s.ReadStill();
        frame.durationMs = 0;
        frame.number = ++s.delivered;
        return true;
    }
    AnimationFrame canvas;
    if (!s.NextCanvas(canvas)) return false;
    frame.pixels = SampleCanvas(canvas, s.sampling, s.budget);
    frame.durationMs = canvas.durationMs;
    frame.number = s.delivered;
    return true;
}

std::optional<std::uint32_t> Animation::Skip() {
    State& s = *state_;
    if (s.frames == nullptr) {
        if (s.delivered > 0) return std::nullopt;
        ++s.delivered;
        return 0;
    }
    AnimationFrame canvas;
    if (!s.NextCanvas(canvas)) return std::nullopt;
    return canvas.durationMs;
}

void Animation::Rewind() {
    State& s = *state_;
    if (s.frames == nullptr) {
        s.delivered = 0;
        return;
    }
    s.StartFrames();
}

Raster LoadFrameSampled(const PictureSource& source, std::uint64_t frame,
                        const FrameSampling& sampling, const DecodeBudget& budget,
                        const IntakeRules& rules) {
    Animation animation(source, sampling, budget, rules);
    const AnimationTimeline& timeline = animation.Timeline();
    auto missing = [&](std::uint64_t frames) {
        return Error(Format("Die Animation hat nur %llu Einzelbilder.",
                            static_cast<unsigned long long>(frames)),
                     {ErrorReason::FrameMissing, {}, 0, {}, frame, frames});
    };
    // A frame the timeline knows is missing is refused before anything is decoded; one behind a
    // damaged frame meets the damage first.
    if (frame == 0 || (timeline.whole && frame > timeline.Frames()))
        throw missing(timeline.Frames());
    for (std::uint64_t skipped = 1; skipped < frame; ++skipped) {
        if (!animation.Skip()) throw missing(skipped - 1);
    }
    SampledFrame sampled;
    if (!animation.Next(sampled)) throw missing(frame - 1);
    return std::move(sampled.pixels);
}

}  // namespace tessaro
