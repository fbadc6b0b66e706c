#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessaro {

// One zlib stream (RFC 1950: a header, deflate data, and the Adler-32 sum of what that data
// inflates to), inflated in pieces into the caller's buffers. The sum is checked where the stream
// ends, so a stream is known to be good only once it has ended; one that runs out of input before
// its end, or whose sum differs, is damaged.
class StreamInflater {
  public:
    enum class Result {
        Filled,   // every byte asked for was written, and the stream goes on (or ends right here:
                  // the next call tells)
        Ended,    // the stream ended after `*written` bytes, with the right sum
        Damaged,  // bad data, a wrong or missing sum, or input cut short; stays so until Start
    };

    virtual ~StreamInflater() = default;

    // Starts over on the `size` bytes at `data` (at most UINT32_MAX), which remain the caller's
    // and must stay put until the next Start. False when the inflater's state cannot be set up.
    virtual bool Start(const std::uint8_t* data, std::size_t size) = 0;

    // Inflates up to `size` bytes (at most UINT32_MAX) into `out` and sets `*written` to how many
    // were. After the end, every call gives Ended with nothing written.
    virtual Result Inflate(std::uint8_t* out, std::size_t size, std::size_t* written) = 0;
};

// zlib's inflate: everywhere, but at about 400 MB/s on long runs of one byte, which a deflate
// bomb is made of (zlib copies an overlapping match a byte at a time).
std::unique_ptr<StreamInflater> MakeZlibInflater();

// Intel's ISA-L, about five times faster on such runs and as fast elsewhere; null where the
// build has no ISA-L.
std::unique_ptr<StreamInflater> MakeIsalInflater();

// The fastest of the two the build has.
std::unique_ptr<StreamInflater> MakeStreamInflater();

}  // namespace tessaro
