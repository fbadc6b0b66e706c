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

class Worker {
  public:
    Worker(const std::vector<std::string>& inputs, const std::vector<Target>& targets,
           const PendingRampPlan& ramps, const ConversionSettings& settings, Reporter& reporter,
           DocumentOpener* opener)
        : inputs_(inputs),
          inputFiles_(inputs, settings.in),
          targets_(targets),
          ramps_(ramps),
          settings_(settings),
          reporter_(reporter),
          opener_(opener) {}

    void Run() {
        for (std::size_t i = next_++; i < inputs_.size(); i = next_++) ConvertOne(i);
    }

    BatchResult Result() const { return {converted_.load(), failed_.load()}; }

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
        std::optional<std::string> written;
        try {
            written = ConvertPicture(
                input, target, [this, i]() -> const GlyphRamp& { return ramps_.For(i); },
                settings_);
        } catch (...) {
            Fail(input, MessageOf(std::current_exception()));
            return;
        }
        ++converted_;
        reporter_.Finished(input);
        if (written && opener_) Open(*written);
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

    const std::vector<std::string>& inputs_;
    const InputFiles inputFiles_;
    const std::vector<Target>& targets_;
    const PendingRampPlan& ramps_;
    const ConversionSettings& settings_;
    Reporter& reporter_;
    DocumentOpener* opener_;
    std::mutex openerMutex_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> converted_{0};
    std::atomic<std::size_t> failed_{0};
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

BatchResult RunBatch(const std::vector<std::string>& inputs, const std::vector<Target>& targets,
                     const PendingRampPlan& ramps, const ConversionSettings& settings,
                     unsigned jobs, Reporter& reporter, DocumentOpener* opener) {
    Worker worker(inputs, targets, ramps, settings, reporter, opener);
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1u), inputs.size());
    if (threads <= 1) {
        worker.Run();
        return worker.Result();
    }
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            pool.emplace_back([&worker] { worker.Run(); });
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for still finish the batch
        }
    }
    if (pool.empty()) worker.Run();
    pool.clear();  // joins
    return worker.Result();
}

}  // namespace tessaro::cli
