/*
 * Builds PNG, JPEG and TIFF files in memory from recipes, and runs picture readers over byte
 * vectors held as streams. Each encoder lays out its tables, drives the image library and returns
 * the finished bytes, throwing std::runtime_error when the library reports a failed write. On the
 * reading side the helpers all go through DecodeInto; they differ in whether they let an exception
 * pass, turn it into a value, or fail the running test. A handler installed during static
 * initialisation turns breaches of the sink contract into test failures. The plain picture helpers
 * at the end supply pixels and compare rasters.
 */
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <tiffio.h>

#include "base/Error.h"
#include "base/Format.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessaro::test {

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // The stream-buffer iterators copy raw bytes, whitespace included, which formatted extraction
    // would skip. An empty file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// A reader that breaks the sink contract fails the running test instead of stopping the binary.
void FailTheTest(const char* what) {
    ADD_FAILURE() << "the reader broke the sink contract: " << what;
}
// The comma expression stores the handler and then yields true, so defining this constant installs
// it during static initialisation, with no call needed from a test.
const bool kBreachesFailTests = (CurrentBreachHandler() = FailTheTest, true);

}  // namespace

ProbeSink SinkWanting(std::set<std::uint32_t> wanted) {
    ProbeSink sink;
    // The set is moved into the closure, so the returned sink does not depend on the caller's
    // argument. Rows outside the set, or every row if it is empty, are answered with false.
    sink.wants = [wanted = std::move(wanted)](std::uint32_t y) { return wanted.count(y) > 0; };
    return sink;
}

void DecodeInto(PictureReader& reader, const Bytes& bytes, RowSink& sink) {
    // fmemopen cannot open an empty buffer; a one-byte buffer read as empty stands in.
    static std::uint8_t none = 0;
    // The stream reads straight from the caller's buffer, so bytes must stay alive and unchanged
    // until fclose. The const_cast only satisfies fmemopen's signature, since the mode is
    // read-only.
    void* data =
        bytes.empty() ? static_cast<void*>(&none) : const_cast<std::uint8_t*>(bytes.data());
    std::FILE* file = ::fmemopen(data, std::max<std::size_t>(bytes.size(), 1), "rb");
    if (file == nullptr) {
        throw std::runtime_error("fmemopen failed");
    }
    if (bytes.empty()) {
        std::fseek(file, 0, SEEK_END);
    }
    // The stream has to be closed on both paths. The bare throw passes on the same exception
    // object, so callers can still tell a DecodeError from a BudgetError.
    try {
        reader.Read(file, sink);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);
}

std::string DecodeErrorText(PictureReader& reader, const Bytes& bytes) {
    ProbeSink sink;
    return DecodeErrorText(reader, bytes, sink);
}

// Standard error is captured around the decode and compared with the empty string afterwards. The
// text stays empty if the reader accepts the bytes, which the line after the decode has by then
// recorded as a failure.
std::string DecodeErrorText(PictureReader& reader, const Bytes& bytes, RowSink& sink) {
    std::string text;
    testing::internal::CaptureStderr();
    try {
        DecodeInto(reader, bytes, sink);
        ADD_FAILURE() << "damaged bytes were accepted";
    } catch (const DecodeError& e) {
        text = e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return text;
}

std::optional<BudgetError> DecodeBudgetError(PictureReader& reader, const Bytes& bytes,
                                             RowSink& sink) {
    try {
        DecodeInto(reader, bytes, sink);
        ADD_FAILURE() << "read within a budget too small for it";
    } catch (const BudgetError& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "refused for another reason: " << e.what();
    }
    return std::nullopt;
}

Rgba DecodeRgba(PictureReader& reader, const Bytes& bytes) {
    ProbeSink sink;
    DecodeInto(reader, bytes, sink);
    return sink.image;
}

// ---- PNG ----------------------------------------------------------------------------------

namespace {

void AppendPngData(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector that EncodePng registered with png_set_write_fn.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but the callback must exist: given none, libpng falls back to its own
// flush, which expects a FILE*.
void FlushPng(png_structp) {}

// libpng reports errors by longjmp, which lands in the setjmp here and gives false. The vectors
// are built in EncodePng, because a jump must not skip the destructors of C++ objects in the
// frames it leaves.
bool WritePngGuarded(png_structp png, png_infop info, const PngRecipe& recipe, png_bytepp rows,
                     png_colorp palette, png_color_16p trnsColor) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colorType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency are set after IHDR, which fixes the colour type, and before
    // png_write_info, which writes them out. A palette's alpha takes precedence over trnsGrey, and
    // a trnsGrey of 0 is a real level, not absence.
    if (!recipe.paletteRgb.empty()) {
        png_set_PLTE(png, info, palette, static_cast<int>(recipe.paletteRgb.size() / 3));
    }
    if (!recipe.paletteAlpha.empty()) {
        png_set_tRNS(png, info, recipe.paletteAlpha.data(),
                     static_cast<int>(recipe.paletteAlpha.size()), nullptr);
    } else if (recipe.trnsGrey >= 0) {
        png_set_tRNS(png, info, nullptr, 0, trnsColor);
    }
    png_write_info(png, info);
    // png_write_image makes all the Adam7 passes itself, and reads as many row pointers as the
    // picture is high, so the recipe must supply that many rows.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

Bytes EncodePng(const PngRecipe& recipe) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(png, &out, AppendPngData, FlushPng);
    std::vector<png_color> palette;
    // An incomplete last entry is dropped, in step with the size / 3 count passed to png_set_PLTE:
    // 7 bytes give entries at 0 and 3, and 7 / 3 is 2.
    for (std::size_t i = 0; i + 2 < recipe.paletteRgb.size(); i += 3) {
        palette.push_back(
            {recipe.paletteRgb[i], recipe.paletteRgb[i + 1], recipe.paletteRgb[i + 2]});
    }
    png_color_16 trns{};
    trns.gray = static_cast<png_uint_16>(std::max(recipe.trnsGrey, 0));
    std::vector<png_bytep> rows;
    for (const Bytes& row : recipe.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    const bool ok = WritePngGuarded(png, info, recipe, rows.data(), palette.data(), &trns);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        throw std::runtime_error("libpng could not write the fixture");
    }
    return out;
}

Bytes EncodeRgbaPng(std::uint32_t width, std::uint32_t height, const Bytes& rgba, bool interlaced) {
    PngRecipe recipe{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced, {}, {}, -1, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        // Four bytes per pixel: at width 5, row 2 covers bytes 40 up to 60. rgba must hold width ×
        // height × 4 bytes.
        const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        recipe.rows.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(width) * 4);
    }
    return EncodePng(recipe);
}

// ---- JPEG ---------------------------------------------------------------------------------

namespace {

// pub must stay the first member: libjpeg knows only its address, and OnJpegWriteError casts that
// back to the whole struct to reach jump.
struct JpegWriteErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back into WriteJpegGuarded.
void OnJpegWriteError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegWriteErrors*>(cinfo->err)->jump, 1);
}

// DC of all components first, then each AC coefficient of each component on its own, sent in
// `refinements` successive-approximation steps of one bit.
std::vector<jpeg_scan_info> ManyScans(int refinements) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k < 64; ++k) {
            // The first scan of a coefficient leaves out its low refinements - 1 bits, and each
            // later one adds a bit. With 3 refinements the (Ah, Al) pairs are (0, 2), (2, 1), (1,
            // 0), making 1 + 3 × 63 × 3 = 568 scans in all. With 1 the inner loop does not run.
            scans.push_back({1, {c, 0, 0, 0}, k, k, 0, refinements - 1});
            for (int al = refinements - 2; al >= 0; --al) {
                scans.push_back({1, {c, 0, 0, 0}, k, k, al + 1, al});
            }
        }
    }
    return scans;
}

// One scan per component: the whole band for a sequential picture, DC then AC for a progressive
// one.
std::vector<jpeg_scan_info> SeparateScans(int components, bool progressive) {
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c) {
        scans.push_back({1, {c, 0, 0, 0}, 0, progressive ? 0 : 63, 0, 0});
    }
    // A progressive scan may not mix DC with AC, and a component's DC must come before its AC,
    // hence two rounds: three components give six scans.
    if (progressive) {
        for (int c = 0; c < components; ++c) {
            scans.push_back({1, {c, 0, 0, 0}, 1, 63, 0, 0});
        }
    }
    return scans;
}

// The jump target is set before jpeg_create_compress, since that call can already raise an error.
// The scan vector belongs to the caller, so it outlives the compressor's pointer to it and no jump
// skips its destructor.
bool WriteJpegGuarded(jpeg_compress_struct* cinfo, JpegWriteErrors* errors,
                      const JpegRecipe& recipe, const std::vector<jpeg_scan_info>& scans,
                      unsigned char** buffer, unsigned long* size) {
    if (setjmp(errors->jump)) {
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = recipe.width;
    cinfo->image_height = recipe.height;
    cinfo->input_components = recipe.components;
    cinfo->in_color_space =
        recipe.components == 1 ? JCS_GRAYSCALE : (recipe.components == 4 ? JCS_CMYK : JCS_RGB);
    // The defaults depend on in_color_space and overwrite the other parameters, so the colour
    // space is set before this call and every override after it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, recipe.quality, TRUE);
    // libjpeg's default for colour is 2×2 luma, so even factors of 1×1 have to be written
    // explicitly.
    if (recipe.components == 3) {
        cinfo->comp_info[0].h_samp_factor = recipe.lumaH;
        cinfo->comp_info[0].v_samp_factor = recipe.lumaV;
    }
    for (std::size_t c = 0; c < recipe.factors.size(); ++c) {
        cinfo->comp_info[c].h_samp_factor = recipe.factors[c].first;
        cinfo->comp_info[c].v_samp_factor = recipe.factors[c].second;
    }
    if (recipe.components == 4) {
        if (recipe.ycck) jpeg_set_colorspace(cinfo, JCS_YCCK);
        // This follows jpeg_set_colorspace, which sets the marker flag itself and would undo the
        // recipe's choice.
        cinfo->write_Adobe_marker = recipe.adobeMarker ? TRUE : FALSE;
    }
    cinfo->restart_interval = recipe.restartInterval;
    cinfo->arith_code = recipe.arithmetic ? TRUE : FALSE;
    if (recipe.progressive) {
        jpeg_simple_progression(cinfo);
    }
    // An explicit script replaces the one jpeg_simple_progression has just installed, so it must
    // come second. libjpeg derives progressive mode from the script, so ManyScans works without
    // recipe.progressive.
    if (!scans.empty()) {
        cinfo->scan_info = scans.data();
        cinfo->num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(recipe.width) * recipe.components;
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(recipe.pixels.data() + stride * cinfo->next_scanline);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    // Finishing writes out the remaining data and stores the final buffer address and length
    // through the pointers given to jpeg_mem_dest.
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

Bytes EncodeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct cinfo{};
    JpegWriteErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegWriteError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<jpeg_scan_info> scans;
    // refinements takes precedence over separateScans. With neither, the empty vector leaves the
    // script to libjpeg.
    if (recipe.refinements > 0) {
        scans = ManyScans(recipe.refinements);
    } else if (recipe.separateScans) {
        scans = SeparateScans(recipe.components, recipe.progressive);
    }
    const bool ok = WriteJpegGuarded(&cinfo, &errors, recipe, scans, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    Bytes out;
    if (ok) {
        out.assign(buffer, buffer + size);
    }
    // libjpeg allocates the destination buffer with malloc and jpeg_destroy_compress does not
    // release it, so it is freed here, after the copy and before the possible throw.
    std::free(buffer);
    if (!ok) {
        throw std::runtime_error("libjpeg could not write the fixture");
    }
    return out;
}

// ---- TIFF ---------------------------------------------------------------------------------

Bytes EncodeTiff(const TiffRecipe& recipe) {
    TempDir dir;
    const std::string path = (dir / "fixture.tif");
    // In libtiff's modes the second letter is the byte order, not binary: b writes big endian, l
    // little endian.
    TIFF* tif = TIFFOpen(path.c_str(), recipe.bigEndian ? "wb" : "wl");
    if (tif == nullptr) {
        throw std::runtime_error("libtiff could not create the fixture");
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, recipe.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, recipe.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, recipe.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, recipe.bits);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 recipe.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, recipe.orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, recipe.compression);
    // The predictor tag belongs to the codec, so it can be set only once the compression has been
    // chosen.
    if (recipe.predictor != PREDICTOR_NONE) {
        TIFFSetField(tif, TIFFTAG_PREDICTOR, recipe.predictor);
    }
    // Photometric RGB accounts for three samples; the fourth must be declared as an extra one,
    // together with whether colour is premultiplied by it.
    if (recipe.samples == 4) {
        const uint16_t extra =
            recipe.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const std::size_t stride = static_cast<std::size_t>(recipe.width) * recipe.samples;
    bool ok = true;
    if (recipe.tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, recipe.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, recipe.tile);
        Bytes tile(static_cast<std::size_t>(recipe.tile) * recipe.tile * recipe.samples);
        for (std::uint32_t ty = 0; ty < recipe.height; ty += recipe.tile) {
            for (std::uint32_t tx = 0; tx < recipe.width; tx += recipe.tile) {
                // Tiles are written whole even where they overhang the picture. At width 20 and
                // tile 16, the second tile gets 4 columns of pixels and the other 12 stay 0
                // instead of keeping the previous tile's samples.
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t y = ty; y < std::min(ty + recipe.tile, recipe.height); ++y) {
                    for (std::uint32_t x = tx; x < std::min(tx + recipe.tile, recipe.width); ++x) {
                        std::copy_n(
                            recipe.pixels.data() + y * stride + x * recipe.samples, recipe.samples,
                            tile.data() + ((y - ty) * recipe.tile + (x - tx)) * recipe.samples);
                    }
                }
                // After a failed write the short circuit skips the remaining ones, but control
                // still reaches TIFFClose before the throw.
                ok = ok && TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     recipe.rowsPerStrip > 0 ? recipe.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
        std::vector<std::uint16_t> wide(stride);
        for (std::uint32_t y = 0; y < recipe.height; ++y) {
            const std::uint8_t* row = recipe.pixels.data() + y * stride;
            void* data = const_cast<std::uint8_t*>(row);
            if (recipe.bits == 16) {
                std::transform(row, row + stride, wide.begin(), [](std::uint8_t v) {
                    // The two bytes always differ, as the XOR mask is not zero: 1 becomes 0x015B,
                    // read as 0x5B01 in the wrong order. The largest input, 255, gives 65445,
                    // which still fits 16 bits.
                    return static_cast<std::uint16_t>(v * 256 + (v ^ 0x5A));
                });
                data = wide.data();
            }
            ok = ok && TIFFWriteScanline(tif, data, y, 0) >= 0;
        }
    }
    // Closing flushes the data and writes the directory, so the file can be read back only after
    // this.
    TIFFClose(tif);
    if (!ok) {
        throw std::runtime_error("libtiff could not write the fixture");
    }
    return ReadFileBytes(path);
}

// ---- Pictures -----------------------------------------------------------------------------

Bytes GradientRgb(std::uint32_t width, std::uint32_t height, int components) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(width) * height * components);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The products wrap modulo 256, so x = 7 gives 259 - 256 = 3. The factors 37 and 53
            // are odd, so red and green repeat only after 256 columns or rows. A fourth component
            // is a constant 255.
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(x * 37),
                                         static_cast<std::uint8_t>(y * 53),
                                         static_cast<std::uint8_t>((x + y) * 11)};
            for (int c = 0; c < components; ++c) {
                out.push_back(c < 3 ? rgb[c] : 255);
            }
        }
    }
    return out;
}

Raster RasterOfRgb(std::uint32_t width, std::uint32_t height, const Bytes& rgb) {
    Raster raster(static_cast<int>(width), static_cast<int>(height));
    // The channel count is inferred from the size: 32 bytes for 4 × 2 pixels mean 4. Width and
    // height must not be zero, and at least three channels are needed; a fourth is ignored.
    const std::size_t components = rgb.size() / (static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p =
                rgb.data() + (static_cast<std::size_t>(y) * width + x) * components;
            raster.Set(static_cast<int>(x), static_cast<int>(y), MakePixel(p[0], p[1], p[2]));
        }
    }
    return raster;
}

// Only a's size bounds the loops, so b must be at least as large. Equal or empty rasters give 0.
int MaxChannelDifference(const Raster& a, const Raster& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.At(x, y);
            const Pixel q = b.At(x, y);
            worst = std::max({worst, std::abs(RedOf(p) - RedOf(q)),
                              std::abs(GreenOf(p) - GreenOf(q)), std::abs(BlueOf(p) - BlueOf(q))});
        }
    }
    return worst;
}

}  // namespace tessaro::test
