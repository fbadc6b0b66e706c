#include "ui/AnimationPlayer.h"

#include <utility>

namespace tessaro {

AnimationPlayer::AnimationPlayer(std::unique_ptr<PreviewFrames> frames, PlayerClock& clock,
                                 FrameMaker& maker, Show show, Failed failed)
    : frames_(std::move(frames)),
      clock_(clock),
      maker_(maker),
      show_(std::move(show)),
      failed_(std::move(failed)) {}

AnimationPlayer::~AnimationPlayer() {
    Stop();
}

void AnimationPlayer::Play() {
    Stop();
    playing_ = true;
    plays_ = frames_->Plays();
    play_ = 1;
    framesInPlay_ = 0;
    started_ = false;
    Fetch(true);
}

void AnimationPlayer::Stop() {
    // The maker first: once it returns, nothing touches the frames or made_ behind our back.
    maker_.Abandon();
    clock_.Cancel();
    playing_ = false;
    ready_.reset();
    skipped_.reset();
}

void AnimationPlayer::Fetch(bool rewind) {
    maker_.Start(
        [this, rewind] {
            made_ = Made{};
            try {
                if (rewind) frames_->Rewind();
                made_.ended = !frames_->Next(made_.frame);
            } catch (...) {
                made_.error = std::current_exception();
            }
        },
        [this] { Delivered(); });
}

void AnimationPlayer::Delivered() {
    Made made = std::move(made_);
    made_ = Made{};
    if (made.error) {
        Stop();
        try {
            std::rethrow_exception(made.error);
        } catch (const std::exception& e) {
            failed_(e.what());
        } catch (...) {
            failed_({});
        }
        return;
    }
    if (made.ended) {
        EndOfPlay();
        return;
    }
    if (!started_) {
        // The timeline starts when the first frame can be shown, not when it was asked for.
        started_ = true;
        due_ = clock_.NowMs();
    }
    ++framesInPlay_;
    ready_ = std::move(made.frame);
    if (clock_.NowMs() >= due_) {
        Due();
    } else {
        clock_.WakeAt(due_, [this] { Due(); });
    }
}

void AnimationPlayer::Due() {
    // Due before it was made: it is shown when it arrives.
    if (!ready_) return;
    PreviewFrame frame = std::move(*ready_);
    ready_.reset();
    const std::int64_t late = clock_.NowMs() - due_;
    due_ += frame.durationMs;
    if (late > kMostLateMs) {
        skipped_ = std::move(frame);
    } else {
        skipped_.reset();
        show_(frame);
    }
    Fetch(false);
}

void AnimationPlayer::EndOfPlay() {
    const bool lastPlay = plays_ != 0 && play_ >= plays_;
    // A play without frames would begin again at once, for ever.
    if (lastPlay || framesInPlay_ == 0) {
        if (skipped_) show_(*skipped_);
        skipped_.reset();
        playing_ = false;
        return;
    }
    skipped_.reset();
    ++play_;
    framesInPlay_ = 0;
    Fetch(true);
}

}  // namespace tessaro
