// The player's real clock and frame maker; tests put their own in their place.
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>

#include "ui/AnimationPlayer.h"

namespace tessaro {
namespace {

class SystemPlayerClock final : public PlayerClock {
  public:
    SystemPlayerClock() {
        elapsed_.start();
        // A coarse timer may fire 5 % early or late; frames of 20 ms want the millisecond.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            std::function<void()> wake = std::move(wake_);
            wake_ = nullptr;
            if (wake) wake();
        });
    }

    std::int64_t NowMs() const override { return elapsed_.elapsed(); }

    void WakeAt(std::int64_t dueMs, std::function<void()> wake) override {
        wake_ = std::move(wake);
        const std::int64_t wait =
            std::clamp<std::int64_t>(dueMs - NowMs(), 0, std::numeric_limits<int>::max());
        timer_.start(static_cast<int>(wait));
    }

    void Cancel() override {
        timer_.stop();
        wake_ = nullptr;
    }

  private:
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::function<void()> wake_;
};

// One thread per frame: a frame takes far longer to read and match than a thread to start, and
// a thread that ends with its frame leaves nothing to shut down.
class ThreadFrameMaker final : public FrameMaker {
  public:
    ~ThreadFrameMaker() override { Abandon(); }

    void Start(std::function<void()> make, std::function<void()> done) override {
        Join();
        const std::uint64_t generation = generation_;
        worker_ = std::thread(
            [this, generation, make = std::move(make), done = std::move(done)]() mutable {
                make();
                // Queued to the event loop's thread, where generation_ is kept; events for the
                // context are dropped with it.
                QMetaObject::invokeMethod(
                    &context_,
                    [this, generation, done = std::move(done)] {
                        if (generation == generation_) done();
                    },
                    Qt::QueuedConnection);
            });
    }

    void Abandon() override {
        ++generation_;
        Join();
    }

  private:
    void Join() {
        if (worker_.joinable()) worker_.join();
    }

    QObject context_;
    std::uint64_t generation_ = 0;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<PlayerClock> MakeSystemPlayerClock() {
    return std::make_unique<SystemPlayerClock>();
}

std::unique_ptr<FrameMaker> MakeThreadFrameMaker() {
    return std::make_unique<ThreadFrameMaker>();
}

}  // namespace tessaro
