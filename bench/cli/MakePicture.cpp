// Writes a photo-like test picture (smooth gradients, soft blobs and sensor-like noise) as a
// binary PPM for cjpeg and as an RGB PNG, so the benchmark needs no picture files of its own.
//   bench_picture WIDTH HEIGHT OUT.ppm OUT.png
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Xorshift generator with a fixed seed, so a given width and height produce the same picture on
// every run. The state must never be zero, since the shifts and xors would then return zero
// forever.
struct Noise {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // Returns a whole number from -spread to spread: Next(6) takes the state modulo 13, giving 0
    // to 12, then subtracts 6.
    int Next(int spread) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
    }
};

std::uint8_t Clamp(double v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Works in fractions of the picture's size, so the pattern stretches with it instead of repeating.
// At x = 0, y = 0 blob is 0 and sky is 200, giving 120, 160, 200 before noise. Each pixel draws
// noise three times, so the order of rows and channels affects the result.
void FillRow(std::vector<std::uint8_t>& row, int y, int width, int height, Noise& noise) {
    const double fy = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
        const double fx = static_cast<double>(x) / width;
        const double blob = std::sin(fx * 9.0) * std::cos(fy * 7.0) * 60.0;
        const double sky = 200.0 - 120.0 * fy;
        const std::size_t i = static_cast<std::size_t>(x) * 3;
        row[i] = Clamp(sky * 0.6 + 90.0 * fx + blob + noise.Next(6));
        row[i + 1] = Clamp(sky * 0.8 + 40.0 * std::sin(fx * 3.0 + fy * 2.0) + noise.Next(6));
        row[i + 2] = Clamp(sky - blob * 0.5 + noise.Next(6));
    }
}

struct PngWriter {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() {
        if (png) png_destroy_write_struct(&png, &info);
        if (file) std::fclose(file);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUT.ppm OUT.png\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    // atoi gives 0 for text that is not a number, so this refuses it too, before either output is
    // created.
    if (width <= 0 || height <= 0 || width > 100000 || height > 100000) return 2;
    std::FILE* ppm = std::fopen(argv[3], "wb");
    PngWriter out;
    out.file = std::fopen(argv[4], "wb");
    if (!ppm || !out.file) return 1;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    out.info = png_create_info_struct(out.png);
    // libpng reports errors by jumping back here; returning then lets out release the PNG
    // structures and close their file.
    if (setjmp(png_jmpbuf(out.png))) return 1;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    std::fprintf(ppm, "P6\n%d %d\n255\n", width, height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    // Lives outside the loop so that the noise runs on from row to row instead of repeating in
    // each.
    Noise noise;
    for (int y = 0; y < height; ++y) {
        FillRow(row, y, width, height, noise);
        std::fwrite(row.data(), 1, row.size(), ppm);
        png_write_row(out.png, row.data());
    }
    png_write_end(out.png, nullptr);
    // Closing flushes buffered PPM data, so a write that fails only now still changes the exit
    // status.
    return std::fclose(ppm) == 0 ? 0 : 1;
}
