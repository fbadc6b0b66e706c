#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Raster.h"
#include "intake/BudgetError.h"
#include "intake/PictureReader.h"
#include "intake/RowSink.h"
#include "support/ProbeSink.h"
#include "support/TempDir.h"

namespace tessaro::test {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFileBytes(const std::string& path);

// A probe sink that asks for the given rows only.
ProbeSink SinkWanting(std::set<std::uint32_t> wanted);

// Runs a reader over bytes held in memory (as a seekable FILE*).
Rgba DecodeRgba(PictureReader& reader, const Bytes& bytes);
void DecodeInto(PictureReader& reader, const Bytes& bytes, RowSink& sink);

// Runs a reader over damaged bytes and gives the text of the DecodeError it raised; a reader that
// accepts the bytes fails the test (and gives ""). Readers must stay silent on the terminal, so
// anything written to standard error fails the test too.
std::string DecodeErrorText(PictureReader& reader, const Bytes& bytes, RowSink& sink);
std::string DecodeErrorText(PictureReader& reader, const Bytes& bytes);

// Runs a reader that must refuse the bytes for its budget and gives the BudgetError it raised;
// a reader that accepts them or fails otherwise fails the test and gives nothing.
std::optional<BudgetError> DecodeBudgetError(PictureReader& reader, const Bytes& bytes,
                                             RowSink& sink);

// PNG with libpng. Rows are given packed exactly as the PNG stores them (16-bit samples big
// endian, sub-byte samples packed from the high bit).
struct PngRecipe {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> paletteRgb;  // 3 bytes per entry
    std::vector<std::uint8_t> paletteAlpha;
    int trnsGrey = -1;  // transparent grey level, or -1
    std::vector<Bytes> rows;
};
Bytes EncodePng(const PngRecipe& recipe);
// An 8-bit RGBA PNG of the given pixels.
Bytes EncodeRgbaPng(std::uint32_t width, std::uint32_t height, const Bytes& rgba,
                    bool interlaced = false);

// JPEG with libjpeg. `pixels` are interleaved samples of `components` channels.
struct JpegRecipe {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    Bytes pixels;
    int quality = 95;
    bool progressive = false;
    int lumaH = 1;  // luma sampling factors: 2×2 is 4:2:0 chroma, 2×1 is 4:2:2
    int lumaV = 1;
    // When not empty: each component's sampling factors {h, v}, in place of lumaH and lumaV.
    std::vector<std::pair<int, int>> factors = {};
    bool adobeMarker = true;  // CMYK only: without it the samples are not inverted
    bool arithmetic = false;
    // > 0: a progressive picture refining every coefficient band of every component in this
    // many successive-approximation scans (3 components, 63 bands).
    int refinements = 0;
    // Each component in scans of its own. Needed for luma factors whose product exceeds 8: an
    // interleaved MCU holds at most 10 blocks (luma H×V plus one block of each chroma).
    bool separateScans = false;
    unsigned restartInterval = 0;  // > 0: a restart marker after every this many MCUs
    bool ycck = false;             // CMYK only: coded as YCCK
};
Bytes EncodeJpeg(const JpegRecipe& recipe);

// TIFF with libtiff, interleaved. Pixels are always given as 8-bit samples; at 16 bits each is
// stored as v · 256 + (v XOR 0x5A), so that a sample read in the wrong byte order shows.
struct TiffRecipe {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int samples = 3;  // 1 grey, 3 RGB, 4 RGB + alpha
    bool associatedAlpha = false;
    int orientation = 1;
    std::uint32_t rowsPerStrip = 0;  // 0: libtiff's default
    std::uint32_t tile = 0;          // > 0: tiled, tile × tile (multiple of 16)
    int compression = 1;             // COMPRESSION_NONE
    Bytes pixels;
    int bits = 8;  // 8 or 16
    bool bigEndian = false;
    int predictor = 1;  // PREDICTOR_NONE
};
Bytes EncodeTiff(const TiffRecipe& recipe);

// A width × height picture whose every pixel differs: r = x·step, g = y·step, b = (x + y)·7.
Bytes GradientRgb(std::uint32_t width, std::uint32_t height, int components = 3);
// The same picture as a raster, what reading it must give when nothing is lost in coding.
Raster RasterOfRgb(std::uint32_t width, std::uint32_t height, const Bytes& rgb);

// The largest difference of any channel between two equal-sized rasters.
int MaxChannelDifference(const Raster& a, const Raster& b);

}  // namespace tessaro::test
