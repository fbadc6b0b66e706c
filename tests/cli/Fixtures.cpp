/*
 * Writes small, repeatable pictures for the tests as PNG, JPEG and BMP files. Each writer asks a
 * caller's function for the colour at every x and y, with y counted from the top, and PhotoLike is
 * one such function. PNG and JPEG go row by row through their libraries, while BMP is assembled in
 * memory by hand and saved in one go. Only PNG keeps the alpha value.
 */
#include "Fixtures.h"

#include <png.h>
#include <unistd.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tessaro::cli::test {

namespace fs = std::filesystem;

// Meant for x up to 40 and y up to 30, where the ramps reach 255; at x = 41 red would be 261 and
// wrap to 5. The bands fall on rows 3, 10, 17 and so on, clear of the corner. Blue alternates like
// a chessboard, so neighbouring pixels differ.
Rgba PhotoLike(int x, int y) {
    if (y % 7 == 3) return {200, 40, 40, 255};  // a flat red band: one long run per row
    if (x < 3 && y < 3) return {0, 0, 0, 128};  // half-transparent black over white
    return {static_cast<std::uint8_t>(x * 255 / 40), static_cast<std::uint8_t>(y * 255 / 30),
            static_cast<std::uint8_t>((x + y) % 2 == 0 ? 90 : 180), 255};
}

void WritePng(const std::string& path, int width, int height, const PixelFn& pixel) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero result, which is turned into an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed writing " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            // Relies on r, g, b and a lying in this order as adjacent bytes.
            std::copy_n(&p.r, 4, &row[static_cast<std::size_t>(x) * 4]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WriteJpeg(const std::string& path, int width, int height, const PixelFn& pixel) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // fixtures are well-formed; libjpeg's exit is fine here
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set first.
    jpeg_set_defaults(&cinfo);
    // JPEG is lossy, so pixels read back are close to the source, not equal.
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            const std::size_t i = static_cast<std::size_t>(x) * 3;
            row[i] = p.r;
            row[i + 1] = p.g;
            row[i + 2] = p.b;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

namespace {

// Appends the lowest byte first: 2835 (0x0B13) in 4 bytes becomes 13 0B 00 00. At most 4 bytes
// make sense for a 32-bit value.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmp(const std::string& path, int width, int height, const PixelFn& pixel) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
    const auto stride = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::string out;
    out += "BM";
    // The pixels follow 14 + 40 header bytes, so a 5 by 2 picture makes 54 + 32 = 86 bytes.
    PutLe(out, 54 + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // A positive height in the header means the bottom row is stored first.
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            // BMP stores blue before green and red.
            out.push_back(static_cast<char>(p.b));
            out.push_back(static_cast<char>(p.g));
            out.push_back(static_cast<char>(p.r));
        }
        out.append(stride - (out.size() - start), '\0');
    }
    WriteFile(path, out);
}

}  // namespace tessaro::cli::test
