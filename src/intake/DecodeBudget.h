#pragma once

#include <cstdint>

namespace tessaro {

// What decoding one picture may cost. A small hostile file can declare a huge picture, hundreds
// of progressive scans or a gigabyte of compressed rows; each reader estimates what the picture
// will cost from its headers and refuses it with BudgetError (BudgetError.h) before the work
// starts, or as soon as running work passes a limit that cannot be known up front (scans of a
// progressive JPEG).
//
// Memory counts what the reader itself holds at once (library state, strip, tile and
// coefficient buffers, row buffers, scratch rows). The rows a sink keeps are the sink's own: the
// window's sink holds the whole picture, bounded by the picture cap; the converter's sink holds
// only the sampled rows. Area sampling's sub-samples are charged where a cell has more than one
// (a symbol style's 8 × 12, with the cells matched from them): a 1 × 1 picture at 1600 columns
// would otherwise hold a gigabyte of them.
struct DecodeBudget {
    static constexpr std::uint64_t kDefaultMemoryBytes = std::uint64_t{256} << 20;
    // Scan work is the number of 8×8 coefficient blocks decoded, summed over all scans of a JPEG
    // (a scan costs the blocks of the components it carries). A 16384 × 16384 4:2:0 photo with
    // the usual ten progressive scans needs about 34 million, in 4:4:4 about 59 million; libjpeg
    // decodes roughly 15 million a second, so 64 million stops a file of hundreds of refinement
    // scans after about 4 s. A baseline picture is one scan, its blocks counted once.
    static constexpr std::uint64_t kDefaultScanBlocks = std::uint64_t{64} << 20;

    // The cells of the converter's scaled picture, one character of the document each. A small
    // picture can ask for a huge document: 1 × 40000 pixels at 80 columns is 3.2 million lines.
    // 100M cells are a raster of 400 MiB and a text document of 100 MiB; an HTML page takes up
    // to about 30 bytes a cell where every character has its own colour.
    static constexpr std::uint64_t kDefaultCells = std::uint64_t{100} << 20;

    // The canvas pixels of every frame of an animation, summed: the compositing work, and the
    // pixels a player or a page goes on to sample. A few hundred bytes of GIF can hold a hundred
    // thousand frames of a large screen. 2^30 is 500 frames of 1920 × 1080.
    static constexpr std::uint64_t kDefaultFramePixels = std::uint64_t{1} << 30;

    std::uint64_t memoryBytes = kDefaultMemoryBytes;
    std::uint64_t scanBlocks = kDefaultScanBlocks;
    std::uint64_t cells = kDefaultCells;
    std::uint64_t framePixels = kDefaultFramePixels;
};

}  // namespace tessaro
