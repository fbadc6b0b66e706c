#include "cli/Batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "base/Error.h"
#include "cli/Describe.h"
#include "cli/InputFiles.h"

namespace tessaro::cli {

namespace {

// The batch's pictures, handed out one at a time to every thread that converts them; it counts
// what they made of them.
class PictureQueue {
  public:
    PictureQueue(const RunDescription& run, const std::vector<Target>& targets,
                 const PictureRamps& ramps, const RunResources& resources, Reporter& reporter,
                 DocumentOpener* opener)
        : run_(run),
          inputs_(run.inputs),
          inputFiles_(run.inputs, resources.in),
          targets_(targets),
          ramps_(ramps),
          resources_(resources),
          reporter_(reporter),
          opener_(opener) {}

    // Converts the next picture nobody has taken, until none is left.
    void ConvertUntilEmpty() {
        for (std::size_t i = next_++; i < inputs_.size(); i = next_++) ConvertOne(i);
    }

    BatchResult Result() const { return {converted_.load(), failed_.load(), warned_.load()}; }

  private:
    void ConvertOne(std::size_t i) {
        const std::string& input = inputs_[i];
        const Target& target = targets_[i];
        if (target.sameFileAs) {
            Fail(input, target.path + " is also the document of " + inputs_[*target.sameFileAs] +
                            "; not converted");
            return;
        }
        if (const auto picture = inputFiles_.Find(target.path)) {
            Fail(input,
                 target.path + " is the picture " + ShownInput(*picture, i) + "; not overwritten");
            return;
        }
        Converted converted;
        try {
            converted = ConvertPicture(
                input, target, [this, i]() -> const GlyphRamp& { return ramps_.For(i); }, run_,
                resources_);
        } catch (...) {
            Fail(input, MessageOf(std::current_exception()));
            return;
        }
        ++converted_;
        if (converted.fontNotEmbedded) Warn(input, *converted.fontNotEmbedded);
        if (converted.playedInPart) {
            ++warned_;
            reporter_.Warned(input, DescribeForConverter(*converted.playedInPart));
        }
        reporter_.Finished(input);
        if (converted.written && opener_) Open(*converted.written);
    }

    // A font its licence or outlines keep off the page is the same for every picture of the run:
    // said once. One that cannot be read was to be embedded and is not: said for each page, and
    // the run ends in failure although the page is written.
    void Warn(const std::string& input, const Error& notEmbedded) {
        if (!notEmbedded.Found().empty()) {
            if (!fontNoticeGiven_.exchange(true))
                reporter_.Warned(input, DescribeForConverter(notEmbedded));
            return;
        }
        ++warned_;
        reporter_.Warned(input, DescribeForConverter(notEmbedded));
    }

    // Whether the desktop could show the document is not ours to judge; the file is written.
    void Open(const std::string& path) {
        std::lock_guard lock(openerMutex_);
        try {
            opener_->Open(path);
        } catch (...) {
        }
    }

    std::string ShownInput(std::size_t picture, std::size_t converting) const {
        if (inputs_[picture] == "-") return "on standard input";
        return picture == converting ? "itself" : inputs_[picture];
    }

    void Fail(const std::string& input, const std::string& message) {
        ++failed_;
        reporter_.Failed(input, message);
    }

    const RunDescription& run_;
    const std::vector<std::string>& inputs_;
    const InputFiles inputFiles_;
    const std::vector<Target>& targets_;
    const PictureRamps& ramps_;
    const RunResources& resources_;
    Reporter& reporter_;
    DocumentOpener* opener_;
    std::mutex openerMutex_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> converted_{0};
    std::atomic<std::size_t> failed_{0};
    std::atomic<std::size_t> warned_{0};
    std::atomic<bool> fontNoticeGiven_{false};
};

}  // namespace

std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return DescribeForConverter(e);
    } catch (const std::bad_alloc&) {
        return DescribeForConverter(ResourceError());
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

BatchResult RunBatch(const RunDescription& run, const std::vector<Target>& targets,
                     const PictureRamps& ramps, const RunResources& resources, unsigned jobs,
                     Reporter& reporter, DocumentOpener* opener) {
    PictureQueue queue(run, targets, ramps, resources, reporter, opener);
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1u), run.inputs.size());
    if (threads <= 1) {
        queue.ConvertUntilEmpty();
        return queue.Result();
    }
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            pool.emplace_back([&queue] { queue.ConvertUntilEmpty(); });
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for still finish the batch
        }
    }
    if (pool.empty()) queue.ConvertUntilEmpty();
    pool.clear();  // joins
    return queue.Result();
}

}  // namespace tessaro::cli
