#include "intake/webp/WebpReader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/webp/WebpCost.h"

namespace tessaro {
namespace {

constexpr char kDamaged[] = "WebP: the file is damaged or cut short";

[[noreturn]] void Fail(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            throw ResourceError();
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            throw DecodeError("WebP: the picture uses a feature that cannot be decoded");
        case VP8_STATUS_NOT_ENOUGH_DATA:
            throw DecodeError("WebP: the file is cut short");
        default:
            throw DecodeError(kDamaged);
    }
}

void DeliverRows(const std::uint8_t* rgba, ImageSize size, std::size_t stride, RowSink& sink) {
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (sink.WantsRow(y)) sink.Row(y, rgba + y * stride);
    }
}

// A still picture, decoded straight into a buffer of ours.
void ReadStill(const std::vector<std::uint8_t>& data, ImageSize size, RowSink& sink) {
    const std::size_t stride = std::size_t{size.width} * 4;
    auto pixels = ByteBuffer(std::uint64_t{stride} * size.height);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw ResourceError();
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = pixels.size();
    struct OutputRelease {
        WebPDecBuffer* buffer;
        ~OutputRelease() { WebPFreeDecBuffer(buffer); }
    } release{&config.output};

    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    if (status != VP8_STATUS_OK) Fail(status);
    DeliverRows(pixels.data(), size, stride, sink);
}

struct AnimDecoderDelete {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation, laid on its canvas by libwebp's demuxer.
void ReadFirstFrame(const std::vector<std::uint8_t>& data, ImageSize size, RowSink& sink) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) throw ResourceError();
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData whole{data.data(), data.size()};
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(
        WebPAnimDecoderNew(&whole, &options));
    if (!decoder) throw DecodeError(kDamaged);
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.frame_count == 0) {
        throw DecodeError(kDamaged);
    }
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr) {
        throw DecodeError(kDamaged);
    }
    if (info.canvas_width != size.width || info.canvas_height != size.height) {
        throw DecodeError(kDamaged);
    }
    DeliverRows(canvas, size, std::size_t{size.width} * 4, sink);
}

}  // namespace

void WebpReader::Read(std::FILE* file, RowSink& sink) {
    const BoundedFile bounded(file, kDamaged);
    RequireMemory(budget_, bounded.Size());
    const std::vector<std::uint8_t> data = bounded.BytesAt(0, bounded.Size());

    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK) Fail(status);
    if (features.width <= 0 || features.height <= 0) throw DecodeError(kDamaged);
    const ImageSize size{static_cast<std::uint32_t>(features.width),
                         static_cast<std::uint32_t>(features.height)};
    if (!PictureSizeAllowed(size.width, size.height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    // The file, the decoded picture (a still picture's buffer is ours; an animation's canvases
    // are libwebp's) and what libwebp holds for this kind of picture.
    const std::uint64_t output =
        features.has_animation ? 0 : std::uint64_t{size.width} * size.height * 4;
    const WebpShape shape{size.width, size.height, features.has_animation != 0,
                          features.format == 2};
    const std::uint64_t decoder = data.size() + output + WebpDecoderBytes(data, shape);
    RequireMemory(budget_, decoder);
    RequireMemory(budget_, decoder + WebpHuffmanGroupBytes(data, shape));
    // The sink may refuse the size before the decoding work is done.
    sink.Begin(size);
    if (features.has_animation) {
        ReadFirstFrame(data, size, sink);
    } else {
        ReadStill(data, size, sink);
    }
}

}  // namespace tessaro
