#include "intake/webp/WebpReader.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/webp/WebpFile.h"
#include "intake/webp/WebpFrames.h"

namespace tessaro {
namespace {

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
    if (status != VP8_STATUS_OK) FailWebp(status);
    DeliverRows(pixels.data(), size, stride, sink);
}

// The first frame of an animation, laid on its canvas by libwebp's demuxer.
void ReadFirstFrame(const std::vector<std::uint8_t>& data, ImageSize size, RowSink& sink) {
    const AnimDecoderPtr decoder = OpenAnimDecoder(data);
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.frame_count == 0) {
        throw DecodeError(kWebpDamaged);
    }
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr) {
        throw DecodeError(kWebpDamaged);
    }
    if (info.canvas_width != size.width || info.canvas_height != size.height) {
        throw DecodeError(kWebpDamaged);
    }
    DeliverRows(canvas, size, std::size_t{size.width} * 4, sink);
}

}  // namespace

void WebpReader::Read(std::FILE* file, RowSink& sink) {
    const BoundedFile bounded(file, kWebpDamaged);
    RequireMemory(budget_, bounded.Size());
    const std::vector<std::uint8_t> data = bounded.BytesAt(0, bounded.Size());

    // The file, the decoded picture (a still picture's buffer is ours; an animation's canvases
    // are libwebp's) and what libwebp holds for this kind of picture.
    const WebpFacts facts = CheckWebp(data, budget_, 1);
    const ImageSize size = facts.size;
    // The sink may refuse the size before the decoding work is done.
    sink.Begin(size);
    if (facts.animation) {
        ReadFirstFrame(data, size, sink);
    } else {
        ReadStill(data, size, sink);
    }
}

}  // namespace tessaro

namespace tessaro {

WebpReader::WebpReader() = default;
WebpReader::~WebpReader() = default;

FrameReader* WebpReader::Frames() {
    frames_ = std::make_unique<WebpFrames>(budget_);
    return frames_.get();
}

}  // namespace tessaro
