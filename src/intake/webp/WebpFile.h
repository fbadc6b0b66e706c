#pragma once
// What the WebP reader and the WebP frame reader share: the file's facts, checked against the
// picture limit and the budget before anything of the picture is allocated, and libwebp's
// status raised as the program's errors.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"

namespace tessaro {

inline constexpr char kWebpDamaged[] = "WebP: the file is damaged or cut short";

[[noreturn]] void FailWebp(VP8StatusCode status);

struct WebpFacts {
    ImageSize size;  // the canvas of an animation
    bool animation = false;
};

// Reads the header of the whole file in data; refuses a picture over the limit, or one whose
// decoding is over the budget: the file, what libwebp holds, and for a still picture
// stillCanvases of its size besides (an animation's canvases are counted in what libwebp holds).
WebpFacts CheckWebp(const std::vector<std::uint8_t>& data, const DecodeBudget& budget,
                    std::uint64_t stillCanvases);

struct AnimDecoderDelete {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoderPtr = std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete>;

// libwebp's compositing decoder over data, which must outlive it; DecodeError when it refuses.
AnimDecoderPtr OpenAnimDecoder(const std::vector<std::uint8_t>& data);

}  // namespace tessaro
