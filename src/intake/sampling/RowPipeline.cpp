#include "intake/sampling/RowPipeline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace tessaro {
namespace {

// A ring of at least 512 KiB (a large block: one huge page, so its first touch costs one page
// fault rather than a hundred), between 8 and 256 rows. Each side wakes the other once per
// quarter of the ring, not once per row: on a virtual machine every wake is a costly system call.
constexpr std::uint64_t kRingBytes = kLargeBlockBytes;
constexpr std::uint64_t kFewestSlots = 8;
constexpr std::uint64_t kMostSlots = 256;

}  // namespace

RowPipeline::RowPipeline(RowSink& inner, const DecodeBudget& budget, std::uint64_t minPixels)
    : inner_(inner), budget_(budget), minPixels_(minPixels) {}

RowPipeline::~RowPipeline() {
    Stop();
}

void RowPipeline::Begin(ImageSize size) {
    inner_.Begin(size);
    const std::uint64_t pixels = std::uint64_t{size.width} * size.height;
    if (pixels == 0 || pixels < minPixels_ || std::thread::hardware_concurrency() < 2) return;
    rowBytes_ = std::size_t{size.width} * 4;
    slots_ = std::clamp<std::uint64_t>((kRingBytes + rowBytes_ - 1) / rowBytes_, kFewestSlots,
                                       kMostSlots);
    batch_ = std::max<std::uint64_t>(1, slots_ / 4);
    // The ring only saves time: a budget too tight for it reads the picture without it.
    if (slots_ * rowBytes_ > budget_.memoryBytes) return;
    try {
        ring_.resize(slots_ * rowBytes_);
        ys_.resize(slots_);
        worker_ = std::thread([this] { Work(); });
        threaded_ = true;
    } catch (const std::bad_alloc&) {
        ring_ = {};  // no room or no thread to be had: the rows go straight through
    } catch (const std::system_error&) {
        ring_ = {};
    }
}

void RowPipeline::Row(std::uint32_t y, const std::uint8_t* rgba) {
    if (!worker_.joinable()) {
        inner_.Row(y, rgba);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    roomMade_.wait(lock, [this] { return produced_ - consumed_ < slots_ || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    const std::uint64_t slot = produced_ % slots_;
    lock.unlock();
    // The slot lies outside the rows the thread may read until produced_ moves past it.
    std::memcpy(ring_.data() + slot * rowBytes_, rgba, rowBytes_);
    ys_[slot] = y;
    lock.lock();
    ++produced_;
    if (produced_ - consumed_ >= batch_) rowsCame_.notify_one();
}

void RowPipeline::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        rowsCame_.wait(lock,
                       [this] { return stopped_ || ended_ || produced_ - consumed_ >= batch_; });
        if (stopped_ || produced_ == consumed_) return;  // stopped, or ended with all taken
        const std::uint64_t from = consumed_;
        const std::uint64_t to = produced_;
        lock.unlock();
        try {
            for (std::uint64_t i = from; i < to; ++i) {
                const std::uint64_t slot = i % slots_;
                inner_.Row(ys_[slot], ring_.data() + slot * rowBytes_);
            }
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            roomMade_.notify_one();
            return;
        }
        lock.lock();
        consumed_ = to;
        roomMade_.notify_one();
    }
}

void RowPipeline::Finish() {
    if (!worker_.joinable()) return;
    EndWorker(ended_);
    if (failure_) std::rethrow_exception(failure_);
}

void RowPipeline::Stop() {
    if (worker_.joinable()) EndWorker(stopped_);
}

void RowPipeline::EndWorker(bool& flag) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        flag = true;
    }
    rowsCame_.notify_one();
    worker_.join();
}

}  // namespace tessaro
