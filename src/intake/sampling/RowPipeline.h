#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/LargeBlocks.h"
#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"

namespace tessaro {

// Hands a reader's rows to another sink on a thread of its own, so that what that sink does with
// each row (averaging it into sub-samples, matching the cells it completes) runs beside the
// decoding instead of between its rows. On two cores a large JPEG at a small scale then costs
// little more than its entropy decoding.
//
// The rows are copied into a ring of some 512 KiB; the reader waits when it is full. A memory
// budget smaller than the ring goes without it. The inner sink sees the same calls in the
// same order as without the pipeline, so its results are the same to the byte:
// - Begin runs on the reader's thread, before the thread starts, and what it throws stops the
//   reader there;
// - WantsRow and WantsColumn are asked on the reader's thread while Row runs on the pipeline's,
//   so they must depend on nothing Row changes (they are fixed by Begin in every sink here);
// - Row runs on the pipeline's thread. What it throws reaches the reader at its next row, or
//   Finish, and nothing after it reaches the sink.
// Pictures of fewer than minPixels pixels, a machine with one processor, a budget below the ring,
// or a thread that cannot be started: the rows go straight through on the reader's thread.
class RowPipeline final : public RowSink {
  public:
    static constexpr std::uint64_t kWorthAThread = 1 << 16;

    RowPipeline(RowSink& inner, const DecodeBudget& budget,
                std::uint64_t minPixels = kWorthAThread);
    // Stops the thread without waiting for the rows still in the ring (the reader failed).
    ~RowPipeline() override;
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    void Begin(ImageSize size) override;
    bool WantsRow(std::uint32_t y) const override { return inner_.WantsRow(y); }
    bool WantsColumn(std::uint32_t x) const override { return inner_.WantsColumn(x); }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override;

    // After the reader has returned: waits until the inner sink has taken every row, and raises
    // what it threw.
    void Finish();

    // Whether the rows went through a thread of their own (after Begin).
    bool Threaded() const { return threaded_; }

  private:
    void Work();
    void Stop();
    // Raises flag (ended_ or stopped_) for the thread and waits for it to end.
    void EndWorker(bool& flag);

    RowSink& inner_;
    DecodeBudget budget_;
    std::uint64_t minPixels_;
    std::size_t rowBytes_ = 0;
    std::uint64_t slots_ = 0;
    std::uint64_t batch_ = 1;
    std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>> ring_;
    std::vector<std::uint32_t> ys_;

    std::mutex mutex_;
    std::condition_variable rowsCame_;
    std::condition_variable roomMade_;
    std::uint64_t produced_ = 0;  // rows put into the ring, under mutex_
    std::uint64_t consumed_ = 0;  // rows the inner sink has taken, under mutex_
    bool ended_ = false;          // no row will come any more
    bool stopped_ = false;        // the rows left in the ring are not wanted
    std::exception_ptr failure_;  // what the inner sink threw
    std::thread worker_;
    bool threaded_ = false;
};

}  // namespace tessaro
