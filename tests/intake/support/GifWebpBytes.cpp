/*
 * Builds GIF and WebP fixtures in memory, with giflib, with libwebp or bit by bit. A GIF grows in
 * one byte vector through a write callback, in a fixed order: version, screen, then per frame an
 * optional control block, a descriptor and the rows, and last the close, which writes the trailer.
 * Still WebPs come from one-shot encoders whose buffer is copied and freed in one helper;
 * animations come from libwebp's animation encoder or its muxer. Failed library calls surface as
 * std::runtime_error.
 */
#include "support/GifWebpBytes.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tessaro::test {
namespace {

// giflib's write callback; UserData is the Bytes handed to EGifOpen. It returns the full count,
// since giflib takes any other number for a failed write.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

struct MapDelete {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDelete>;

// An empty palette gives a null map, meaning no colour map. Otherwise three bytes make an entry:
// 12 bytes give 4 colours, while 9 give 3, for which GifMakeMapObject returns null and this
// throws.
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
    // An interlaced height of 10 gives 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row comes
    // once.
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
    // A control block applies to the image after it, so it has to precede the descriptor. Index 0
    // can be transparent, hence the test for >= 0.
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
    // giflib sets the interlace flag but leaves the row order to the caller, hence StoredRows.
    // EGifPutLine takes a non-const pointer and may mask the pixels in place, so each row is
    // copied here first.
    Bytes row(frame.width);
    for (const int y : StoredRows(frame)) {
        std::copy_n(frame.indices.begin() + std::ptrdiff_t{y} * frame.width, frame.width,
                    row.begin());
        Check(EGifPutLine(gif, row.data(), frame.width) == GIF_OK, "line");
    }
}

// Takes over a buffer that libwebp allocated, which is why WebPFree releases it. The encoders
// report failure as size 0.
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
    // Kept and checked inside the try, so that a failure here closes gif too.
    bool ok = EGifPutScreenDesc(gif, recipe.screenWidth, recipe.screenHeight, 8, 0, global.get()) ==
              GIF_OK;
    try {
        Check(ok, "screen");
        for (const GifFrame& frame : recipe.frames) PutFrame(gif, frame);
    } catch (...) {
        // The result is ignored so that the first exception is the one the caller sees.
        EGifCloseFile(gif, &error);
        throw;
    }
    // Only after the close does out hold the trailer, so it can't be returned earlier.
    Check(EGifCloseFile(gif, &error) == GIF_OK, "close");
    return out;
}

// Uses libwebp's default settings, under which the RGB values of fully transparent pixels may
// change; compare only visible pixels exactly.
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
        // Drops each fourth byte: two pixels shrink from 8 bytes to 6, and the stride becomes
        // width * 3.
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
        // Lossless coding works on ARGB, so the import should fill that buffer rather than YUV
        // planes.
        picture.use_argb = 1;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        const bool ok = WebPPictureImportRGBA(&picture, rgba.data(), static_cast<int>(width * 4)) &&
                        WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // WebPPicture has no destructor, so it is freed before the throw.
        WebPPictureFree(&picture);
        if (!ok) throw std::runtime_error("animation frame not added");
        timestamp += 100;
    }
    WebPData data;
    WebPDataInit(&data);
    // The null frame marks the end and gives the last frame its duration: three frames start at 0,
    // 100 and 200, and this call passes 300.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data)) {
        throw std::runtime_error("animation not assembled");
    }
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return out;
}

namespace {

// Bits least significant first, as VP8L packs them.
class BitWriter {
  public:
    // A new zero byte starts at every eighth bit. On an empty writer, Put(0, 1) then Put(8, 4)
    // sets only bit 4, giving 0x10.
    void Put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++count_) {
            if (count_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (count_ % 8));
        }
    }
    // A prefix code's bits go most significant first.
    void PutCode(std::uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
    }
    // Call this last: it moves the bytes out but leaves count_ as it was. Unused high bits of the
    // final byte are zero.
    Bytes Take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
    std::uint64_t count_ = 0;
};

// Every symbol below 256 eight bits long, so that a symbol's code is its value: the code-length
// code has the one length 8 (which then takes no bits), and `given` lengths are read.
void PutEightBitCode(BitWriter& out, bool limitTo256) {
    out.Put(0, 1);  // coded with the code-length code
    out.Put(8, 4);  // 12 code-length code lengths, in the format's order up to the one for 8
    // The count field adds 4, so 8 means 12 lengths. Eleven are zero and the twelfth, for length
    // 8, is 1, which leaves a single symbol.
    for (int i = 0; i < 11; ++i) out.Put(0, 3);
    out.Put(1, 3);
    out.Put(limitTo256 ? 1 : 0, 1);
    if (limitTo256) {
        // The green alphabet also holds 24 length codes, 280 symbols in all, but only 256
        // eight-bit codes exist. The field 3 means 2 + 2 * 3 = 8 bits, and the count is stored
        // less 2.
        out.Put(3, 3);  // 8 bits of count follow
        out.Put(256 - 2, 8);
    }
}

void PutOneSymbolCode(BitWriter& out) {
    out.Put(1, 1);  // simple
    out.Put(0, 1);  // one symbol
    out.Put(0, 1);  // of one bit
    out.Put(0, 1);  // symbol 0
}

void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// side runs from 1 to 1024, as a group index has 16 bits: 1024 gives 256 * 256 = 65,536 groups. A
// side of 5 rounds up to 2 * 2 = 4 groups.
Bytes HandMadeWebpOfManyGroups(std::uint32_t side) {
    BitWriter bits;
    bits.Put(0x2f, 8);
    bits.Put(side - 1, 14);
    bits.Put(side - 1, 14);
    bits.Put(0, 1);  // no alpha
    bits.Put(0, 3);  // version
    bits.Put(0, 1);  // no transform
    bits.Put(0, 1);  // no colour cache
    bits.Put(1, 1);  // an entropy image
    bits.Put(0, 3);  // of 4 × 4 blocks
    const std::uint32_t groups = ((side + 3) / 4) * ((side + 3) / 4);
    // the entropy image: no cache; green and red eight-bit codes, blue, alpha and distance fixed
    bits.Put(0, 1);
    PutEightBitCode(bits, true);
    PutEightBitCode(bits, false);
    for (int i = 0; i < 3; ++i) PutOneSymbolCode(bits);
    for (std::uint32_t g = 0; g < groups; ++g) {
        bits.PutCode(g & 0xff, 8);  // green: the index's low byte
        bits.PutCode(g >> 8, 8);    // red: its high byte
    }
    // every group's five codes; the pixels then take no bits at all
    for (std::uint32_t g = 0; g < groups * 5; ++g) PutOneSymbolCode(bits);
    Bytes stream = bits.Take();
    Bytes file = {'R', 'I', 'F', 'F'};
    const std::uint32_t padded = static_cast<std::uint32_t>(stream.size() + (stream.size() & 1));
    // The RIFF size counts "WEBP" (4), the chunk's tag and size (8) and the padded stream, while
    // the chunk's own size leaves the padding out. A side of 8 gives a 38-byte stream and a RIFF
    // size of 50.
    PutLe32(file, 4 + 8 + padded);
    file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    PutLe32(file, static_cast<std::uint32_t>(stream.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    if (stream.size() & 1) file.push_back(0);
    return file;
}

Bytes AnimationOfOneFrame(const Bytes& still, std::uint32_t width, std::uint32_t height) {
    const std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxNew(), WebPMuxDelete);
    WebPMuxFrameInfo frame{};
    // Borrows still's memory; the 1 passed to WebPMuxPushFrame makes the mux copy it.
    frame.bitstream = {still.data(), still.size()};
    frame.duration = 100;
    frame.id = WEBP_CHUNK_ANMF;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = WEBP_MUX_NO_BLEND;
    // White background, and a loop count of 0, which means endless.
    WebPMuxAnimParams params{0xffffffff, 0};
    WebPData data;
    WebPDataInit(&data);
    // The null test comes first, so no call gets a null mux.
    if (!mux || WebPMuxPushFrame(mux.get(), &frame, 1) != WEBP_MUX_OK ||
        WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK ||
        WebPMuxSetCanvasSize(mux.get(), static_cast<int>(width), static_cast<int>(height)) !=
            WEBP_MUX_OK ||
        WebPMuxAssemble(mux.get(), &data) != WEBP_MUX_OK) {
        throw std::runtime_error("animation not assembled");
    }
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return out;
}

}  // namespace tessaro::test
