/*
 * Decompresses one in-memory zlib stream into caller-supplied buffers, piece by piece. Start
 * attaches the input and must succeed before Inflate, which continues where the previous call
 * stopped; an end or an error sticks until the next Start.
 */
#include <zlib.h>

#include "intake/tiff/StreamInflater.h"

namespace tessaro {
namespace {

class ZlibInflater final : public StreamInflater {
  public:
    ZlibInflater() = default;
    // zlib's internal state belongs to this one z_stream; a copy would free it twice.
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;
    ~ZlibInflater() override {
        if (open_) {
            inflateEnd(&stream_);
        }
    }

    bool Start(const std::uint8_t* data, std::size_t size) override {
        // A stream in use is reset rather than made anew: its window stays allocated.
        if (!open_ || inflateReset(&stream_) != Z_OK) {
            Close();
            if (inflateInit(&stream_) != Z_OK) {
                return false;
            }
            open_ = true;
        }
        // The input is borrowed, so it must stay valid until the last Inflate call.
        stream_.next_in = const_cast<std::uint8_t*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        state_ = Result::Filled;
        return true;
    }

    Result Inflate(std::uint8_t* out, std::size_t size, std::size_t* written) override {
        *written = 0;
        // After a failed Start, state_ may still hold an earlier stream's result.
        if (!open_) {
            return Result::Damaged;
        }
        // With size 100 and 60 bytes left in the stream, this yields 60 and Ended; a full buffer
        // can return Filled.
        while (state_ == Result::Filled && *written < size) {
            const auto room = static_cast<uInt>(size - *written);
            stream_.next_out = out + *written;
            stream_.avail_out = room;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            *written += room - stream_.avail_out;
            // Z_BUF_ERROR with room left: the input ran out before the stream's end.
            if (result == Z_STREAM_END) {
                state_ = Result::Ended;
            } else if (result != Z_OK) {
                state_ = Result::Damaged;
            }
        }
        return state_;
    }

  private:
    void Close() {
        if (open_) {
            inflateEnd(&stream_);
            open_ = false;
        }
        // Null allocator fields make inflateInit use zlib's defaults.
        stream_ = z_stream{};
    }

    z_stream stream_{};
    bool open_ = false;
    Result state_ = Result::Damaged;
};

}  // namespace

std::unique_ptr<StreamInflater> MakeZlibInflater() {
    return std::make_unique<ZlibInflater>();
}

}  // namespace tessaro
