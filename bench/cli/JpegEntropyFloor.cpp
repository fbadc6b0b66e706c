// The least an exact decode of a baseline JPEG can cost: libjpeg-turbo entropy-decodes every
// block (jpeg_skip_scanlines drops the coefficients of the rows it passes, without the inverse
// DCT), and only the last row becomes pixels. It reads through the converter's own input source
// and is linked as the converter is, so what separates the two is the inverse DCT of the rows the
// converter samples, and the glyph ramp. Prints a checksum of the row so nothing is skipped.
//   jpeg_entropy_floor FILE.jpg
#include <cstdio>
#include <vector>

#include "intake/readers/JpegSource.h"  // jpeglib.h

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.jpg\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // a damaged file ends the program with libjpeg's text
    jpeg_create_decompress(&cinfo);
    tessaro::JpegFileSource source(file);
    source.AttachTo(&cinfo);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    jpeg_skip_scanlines(&cinfo, cinfo.output_height - 1);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) * 4);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    unsigned sum = 0;
    for (JSAMPLE v : row) sum = sum * 31 + v;
    std::printf("%08x\n", sum);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return 0;
}
