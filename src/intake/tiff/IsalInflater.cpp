#include "intake/tiff/StreamInflater.h"

#ifdef TESSARO_HAVE_ISAL

#include <isa-l/igzip_lib.h>

namespace tessaro {
namespace {

class IsalInflater final : public StreamInflater {
  public:
    bool Start(const std::uint8_t* data, std::size_t size) override {
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_ZLIB;  // parses the zlib header and checks the sum at the end
        state_->next_in = const_cast<std::uint8_t*>(data);
        state_->avail_in = static_cast<std::uint32_t>(size);
        damaged_ = false;
        return true;
    }

    Result Inflate(std::uint8_t* out, std::size_t size, std::size_t* written) override {
        *written = 0;
        // ISA-L reports a wrong sum once and then calls the stream finished: the verdict is kept.
        while (!damaged_ && !Ended() && *written < size) {
            const auto room = static_cast<std::uint32_t>(size - *written);
            const std::uint32_t inputBefore = state_->avail_in;
            const std::uint32_t blockBefore = state_->block_state;
            state_->next_out = out + *written;
            state_->avail_out = room;
            const int result = isal_inflate(state_.get());
            const std::uint32_t produced = room - state_->avail_out;
            *written += produced;
            // A call does all it can, so one that moved nothing ran out of input before the end.
            const bool moved = produced > 0 || state_->avail_in != inputBefore ||
                               state_->block_state != blockBefore;
            damaged_ = result != ISAL_DECOMP_OK || (!moved && !Ended());
        }
        return damaged_ ? Result::Damaged : Ended() ? Result::Ended : Result::Filled;
    }

  private:
    bool Ended() const { return state_->block_state == ISAL_BLOCK_FINISH; }

    // 85 KiB of tables and history: kept off the stack.
    std::unique_ptr<inflate_state> state_ = std::make_unique<inflate_state>();
    bool damaged_ = true;
};

}  // namespace

std::unique_ptr<StreamInflater> MakeIsalInflater() {
    return std::make_unique<IsalInflater>();
}

}  // namespace tessaro

#else

namespace tessaro {

std::unique_ptr<StreamInflater> MakeIsalInflater() {
    return nullptr;
}

}  // namespace tessaro

#endif
