#include "support/GifWebpBytes.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tessaro::test {
namespace {

int AppendToBytes(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

struct MapDelete {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDelete>;

MapPtr MakeMap(const Bytes& rgb) {
    if (rgb.empty()) return nullptr;
    std::vector<GifColorType> colours(rgb.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    }
    MapPtr map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map) throw std::runtime_error("colour map size is not a power of two");
    return map;
}

// Rows in the order a GIF stores them: the four interlace passes, or top down.
std::vector<int> StoredRows(const GifFrame& frame) {
    std::vector<int> rows;
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (frame.interlaced ? 4 : 1); ++pass) {
        const int start = frame.interlaced ? starts[pass] : 0;
        const int step = frame.interlaced ? steps[pass] : 1;
        for (int y = start; y < frame.height; y += step) rows.push_back(y);
    }
    return rows;
}

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("giflib could not write the fixture: ") + what);
}

void PutFrame(GifFileType* gif, const GifFrame& frame) {
    if (frame.transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = frame.transparent;
        GifByteType extension[4];
        const std::size_t size = EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) ==
                  GIF_OK,
              "control block");
    }
    const MapPtr local = MakeMap(frame.localPalette);
    Check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                           local.get()) == GIF_OK,
          "image descriptor");
    Bytes row(frame.width);
    for (const int y : StoredRows(frame)) {
        std::copy_n(frame.indices.begin() + std::ptrdiff_t{y} * frame.width, frame.width,
                    row.begin());
        Check(EGifPutLine(gif, row.data(), frame.width) == GIF_OK, "line");
    }
}

Bytes FromWebp(std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) throw std::runtime_error("libwebp could not encode");
    Bytes out(data, data + size);
    WebPFree(data);
    return out;
}

}  // namespace

Bytes EncodeGif(const GifRecipe& recipe) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBytes, &error);
    Check(gif != nullptr, "open");
    EGifSetGifVersion(gif, true);
    const MapPtr global = MakeMap(recipe.globalPalette);
    bool ok = EGifPutScreenDesc(gif, recipe.screenWidth, recipe.screenHeight, 8, 0, global.get()) ==
              GIF_OK;
    try {
        Check(ok, "screen");
        for (const GifFrame& frame : recipe.frames) PutFrame(gif, frame);
    } catch (...) {
        EGifCloseFile(gif, &error);
        throw;
    }
    Check(EGifCloseFile(gif, &error) == GIF_OK, "close");
    return out;
}

Bytes EncodeWebpLossless(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    std::uint8_t* data = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                               static_cast<int>(width * 4), &data);
    return FromWebp(data, size);
}

Bytes EncodeWebpLossy(std::uint32_t width, std::uint32_t height, const Bytes& rgba, bool withAlpha,
                      float quality) {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (withAlpha) {
        size = WebPEncodeRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                              static_cast<int>(width * 4), quality, &data);
    } else {
        Bytes rgb;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
        size = WebPEncodeRGB(rgb.data(), static_cast<int>(width), static_cast<int>(height),
                             static_cast<int>(width * 3), quality, &data);
    }
    return FromWebp(data, size);
}

Bytes EncodeWebpAnimation(std::uint32_t width, std::uint32_t height,
                          const std::vector<Bytes>& framesRgba) {
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config))
        throw std::runtime_error("libwebp version mismatch");
    config.lossless = 1;
    const std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(static_cast<int>(width), static_cast<int>(height), &options),
        WebPAnimEncoderDelete);
    if (!encoder) throw std::runtime_error("no animation encoder");
    int timestamp = 0;
    for (const Bytes& rgba : framesRgba) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        const bool ok = WebPPictureImportRGBA(&picture, rgba.data(), static_cast<int>(width * 4)) &&
                        WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!ok) throw std::runtime_error("animation frame not added");
        timestamp += 100;
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data)) {
        throw std::runtime_error("animation not assembled");
    }
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return out;
}

}  // namespace tessaro::test
