// Decodes a PNG with libpng alone, row by row into one buffer, to RGBA 8 bits as the converter's
// reader delivers it, and prints a checksum so nothing is optimised away. The floor the
// converter's PNG path is measured against: it cannot read a PNG faster than libpng inflates it.
//   png_decode FILE.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct PngReader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, &info, nullptr);
        if (file) std::fclose(file);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    PngReader in;
    in.file = std::fopen(argv[1], "rb");
    if (!in.file) return 1;
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    in.info = png_create_info_struct(in.png);
    if (setjmp(png_jmpbuf(in.png))) return 1;
    png_init_io(in.png, in.file);
    png_read_info(in.png, in.info);
    png_set_expand(in.png);
    png_set_strip_16(in.png);
    png_set_gray_to_rgb(in.png);
    png_set_add_alpha(in.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(in.png);
    png_read_update_info(in.png, in.info);
    const png_uint_32 height = png_get_image_height(in.png, in.info);
    std::vector<png_byte> row(png_get_rowbytes(in.png, in.info));
    std::uint64_t sum = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(in.png, row.data(), nullptr);
            sum += row[y % row.size()];
        }
    }
    png_read_end(in.png, nullptr);
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
    return 0;
}
