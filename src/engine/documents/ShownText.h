#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/DocumentMode.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"

namespace tessaro {

// A run of equal pixels as the page shows it: `length` characters of its line from `start`, in
// `colour`. A photograph makes nearly every character a run of its own, so a run is kept small;
// a line is never longer than a picture is wide, which fits 32 bits.
struct ShownRun {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    Pixel colour = kBlack;

    friend bool operator==(const ShownRun&, const ShownRun&) = default;
};

// One pixel row of the page: its characters as a reader sees them (the ramp's own characters,
// no entities, no tags) and its runs, which cover the text from left to right without a gap.
struct ShownLine {
    std::string text;
    std::vector<ShownRun> runs;
};

// The body of the document WriteHtmlDocument writes for the same arguments, one line per pixel
// row, grouped into runs exactly as the document's colour tags are. Monochrome has no tags: each
// line is one run in black, the colour a page gives plain text. A picture without columns gives
// lines without text or runs. Raises ResourceError when memory runs out.
std::vector<ShownLine> ShowDocumentBody(const Raster& picture, const GlyphRamp& ramp,
                                        DocumentMode mode);

}  // namespace tessaro
