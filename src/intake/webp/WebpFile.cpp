/*
 * Turns libwebp's status codes into the program's exceptions and weighs a file before it is
 * decoded. CheckWebp reads the header, then tests the size and the memory budget in turn, throwing
 * at the first that fails. OpenAnimDecoder consults no budget itself, so CheckWebp has to run
 * before it on the same bytes.
 */
#include "intake/webp/WebpFile.h"

#include "base/Error.h"
#include "engine/PictureSize.h"
#include "intake/BudgetError.h"
#include "intake/webp/WebpCost.h"

namespace tessaro {

void FailWebp(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            throw ResourceError();
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            throw DecodeError("WebP: the picture uses a feature that cannot be decoded");
        case VP8_STATUS_NOT_ENOUGH_DATA:
            throw DecodeError("WebP: the file is cut short");
        default:
            throw DecodeError(kWebpDamaged);
    }
}

WebpFacts CheckWebp(const std::vector<std::uint8_t>& data, const DecodeBudget& budget,
                    std::uint64_t stillCanvases) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK) FailWebp(status);
    // Tested while still signed: a negative size cast to uint32_t would turn into a huge one.
    if (features.width <= 0 || features.height <= 0) throw DecodeError(kWebpDamaged);
    const ImageSize size{static_cast<std::uint32_t>(features.width),
                         static_cast<std::uint32_t>(features.height)};
    if (!PictureSizeAllowed(size.width, size.height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    // A 100 × 50 still picture with 2 canvases gives 2 × 100 × 50 × 4 = 40,000 bytes. The 64-bit
    // stillCanvases comes first, so the whole product is 64-bit.
    const std::uint64_t output =
        features.has_animation ? 0 : stillCanvases * size.width * size.height * 4;
    const WebpShape shape{size.width, size.height, features.has_animation != 0,
                          features.format == 2};
    const std::uint64_t decoder = data.size() + output + WebpDecoderBytes(data, shape);
    RequireMemory(budget, decoder);
    // Asked separately, so a picture already over the budget is refused before
    // WebpHuffmanGroupBytes is called.
    RequireMemory(budget, decoder + WebpHuffmanGroupBytes(data, shape));
    return {size, features.has_animation != 0};
}

AnimDecoderPtr OpenAnimDecoder(const std::vector<std::uint8_t>& data) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) throw ResourceError();
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData whole{data.data(), data.size()};
    AnimDecoderPtr decoder(WebPAnimDecoderNew(&whole, &options));
    if (!decoder) throw DecodeError(kWebpDamaged);
    return decoder;
}

}  // namespace tessaro
