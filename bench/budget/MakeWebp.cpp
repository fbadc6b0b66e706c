// Writes the lossless WebP of scripts/budget-bench.sh: SIDE × SIDE of a soft gradient, without a
// palette (it has more than 256 colours), which libwebp compresses to some 100 KB and decodes
// into two whole ARGB pictures.
//
//   make_webp FILE [SIDE]      (default 7900)
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_webp FILE [SIDE]\n");
        return 2;
    }
    const int side = argc > 2 ? std::atoi(argv[2]) : 7900;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / side);
            p[1] = static_cast<std::uint8_t>(y * 255 / side);
            p[2] = 96;
            p[3] = 255;
        }
    }
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), side, side, side * 4, &out);
    std::FILE* file = std::fopen(argv[1], "wb");
    const bool ok = size > 0 && file != nullptr && std::fwrite(out, 1, size, file) == size;
    WebPFree(out);
    if (file == nullptr || std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "make_webp: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
