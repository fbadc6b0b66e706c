#include "intake/readers/JpegCost.h"

#include <jerror.h>

namespace tessaro {
namespace {

std::uint64_t RoundUp(std::uint64_t n, std::uint64_t step) {
    return (n + step - 1) / step * step;
}

// libjpeg keeps the coefficients of every block when one pass over the data cannot give rows
// in order; jpeg_read_header has just read the first scan's header, so a first scan without
// every component means more scans follow.
bool KeepsAllCoefficients(const jpeg_decompress_struct& cinfo) {
    return cinfo.progressive_mode || cinfo.buffered_image ||
           cinfo.comps_in_scan < cinfo.num_components;
}

std::uint64_t ComponentMemory(const jpeg_decompress_struct& cinfo, const jpeg_component_info& comp,
                              bool wholeCoefficients) {
    const std::uint64_t blocksWide = RoundUp(comp.width_in_blocks, comp.h_samp_factor);
    const std::uint64_t blocksHigh = RoundUp(comp.height_in_blocks, comp.v_samp_factor);
    std::uint64_t bytes = 0;
    if (wholeCoefficients) {
        bytes += blocksWide * blocksHigh * sizeof(JBLOCK);
    } else {
        bytes += blocksWide * comp.v_samp_factor * sizeof(JBLOCK);  // one iMCU row
    }
    // Sample rows of an iMCU row; upsampling that reads neighbouring rows keeps three.
    const std::uint64_t iMcuRows = static_cast<std::uint64_t>(comp.v_samp_factor) * DCTSIZE;
    bytes += blocksWide * DCTSIZE * iMcuRows * 3;
    // Upsampled rows of one row group.
    bytes += static_cast<std::uint64_t>(cinfo.image_width) * cinfo.max_v_samp_factor;
    return bytes;
}

// Tables, entropy decoder state, colour conversion tables: small and nearly constant.
constexpr std::uint64_t kLibraryState = std::uint64_t{1} << 20;

void ChargeScans(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* meter = reinterpret_cast<ScanWorkMeter*>(cinfo->progress);
    if (cinfo->input_scan_number == meter->scan) {
        return;
    }
    meter->scan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info* comp = cinfo->cur_comp_info[i];
        meter->spent += static_cast<std::uint64_t>(comp->width_in_blocks) * comp->height_in_blocks;
    }
    if (meter->spent > meter->allowed) {
        meter->exceeded = true;
        common->err->msg_code = JERR_BAD_PROGRESSION;
        (*common->err->error_exit)(common);
    }
}

}  // namespace

std::uint64_t JpegWorkingMemory(const jpeg_decompress_struct& cinfo) {
    const bool whole = KeepsAllCoefficients(cinfo);
    std::uint64_t bytes = kLibraryState;
    for (int c = 0; c < cinfo.num_components; ++c) {
        bytes += ComponentMemory(cinfo, cinfo.comp_info[c], whole);
    }
    // libjpeg's output row and the reader's own.
    bytes += static_cast<std::uint64_t>(cinfo.image_width) * 4 * 2;
    return bytes;
}

ScanWorkMeter::ScanWorkMeter(std::uint64_t limit) : allowed(limit) {
    pub.progress_monitor = ChargeScans;
}

void ScanWorkMeter::AttachTo(j_decompress_ptr cinfo) {
    static_assert(offsetof(ScanWorkMeter, pub) == 0);
    cinfo->progress = &pub;
}

}  // namespace tessaro
