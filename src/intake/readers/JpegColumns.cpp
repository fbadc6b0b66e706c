/*
 * Skips the inverse DCT for JPEG blocks that no wanted column needs. Install collects the sink's
 * columns, has MarkKeptBlocks turn them into a table of block columns per component, and swaps
 * libjpeg's IDCT pointers for FilteredIdct. During decoding that function either forwards to the
 * saved method or fills the block with grey.
 */
#include "intake/readers/JpegColumns.h"

// jpegint.h comes after jpeglib.h (through JpegColumns.h), whose types it uses.
#include <jpegint.h>

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

constexpr std::uint8_t kMidGrey = 0x80;

}  // namespace

void JpegColumnFilter::Install(j_decompress_ptr cinfo, const RowSink& sink) {
    std::vector<std::uint32_t> columns;
    for (std::uint32_t x = 0; x < cinfo->output_width; ++x) {
        if (sink.WantsColumn(x)) columns.push_back(x);
    }
    // MarkKeptBlocks runs last and may stop with kept_ partly filled; that does no harm, as no
    // pointer has been replaced yet.
    if (columns.size() == cinfo->output_width || cinfo->idct == nullptr ||
        !MarkKeptBlocks(cinfo, columns)) {
        return;
    }
    for (int ci = 0; ci < cinfo->num_components; ++ci) {
        original_[ci] = cinfo->idct->inverse_DCT[ci];
        if (original_[ci] != nullptr) cinfo->idct->inverse_DCT[ci] = FilteredIdct;
    }
    // FilteredIdct is static and finds this object only through client_data, so the object must
    // stay at this address while rows are decoded.
    cinfo->client_data = this;
}

// False for a layout whose columns this cannot map (a component not a whole fraction of the
// picture's width), which is then decoded whole.
bool JpegColumnFilter::MarkKeptBlocks(j_decompress_ptr cinfo,
                                      const std::vector<std::uint32_t>& columns) {
    const int picture = cinfo->max_h_samp_factor * cinfo->min_DCT_scaled_size;
    for (int ci = 0; ci < cinfo->num_components; ++ci) {
        const jpeg_component_info& c = cinfo->comp_info[ci];
        const int own = c.h_samp_factor * c.DCT_scaled_size;
        if (own <= 0 || c.DCT_scaled_size <= 0 || picture % own != 0) return false;
        // With picture = 16 and own = 8, expand is 2: column 111 falls on sample 55, whose
        // neighbours 54 to 56 touch blocks 6 and 7 of size 8.
        const std::uint32_t expand = static_cast<std::uint32_t>(picture / own);
        const std::uint32_t size = static_cast<std::uint32_t>(c.DCT_scaled_size);
        // At least 1, so that samples - 1 cannot wrap.
        const std::uint32_t samples = std::max<std::uint32_t>(c.downsampled_width, 1);
        kept_[ci].assign(c.width_in_blocks, 0);
        for (std::uint32_t x : columns) {
            const std::uint32_t s = std::min(x / expand, samples - 1);
            const std::uint32_t from = s == 0 ? 0 : s - 1;
            const std::uint32_t to = std::min(s + 1, samples - 1);
            for (std::uint32_t t = from; t <= to; ++t) {
                if (t / size < kept_[ci].size()) kept_[ci][t / size] = 1;
            }
        }
    }
    return true;
}

void JpegColumnFilter::FilteredIdct(j_decompress_ptr cinfo, jpeg_component_info* component,
                                    JCOEFPTR coefficients, JSAMPARRAY output, JDIMENSION column) {
    const auto& self = *static_cast<const JpegColumnFilter*>(cinfo->client_data);
    const int ci = component->component_index;
    const int size = component->DCT_scaled_size;
    const std::vector<std::uint8_t>& kept = self.kept_[ci];
    const std::size_t block = column / static_cast<JDIMENSION>(size);
    // A block beyond the table is decoded normally rather than greyed.
    if (block >= kept.size() || kept[block]) {
        self.original_[ci](cinfo, component, coefficients, output, column);
        return;
    }
    if (size == 8) {  // the usual size: one store per row instead of a call
        // The product repeats 0x80 in all eight bytes, so byte order does not matter.
        const std::uint64_t grey = 0x0101010101010101u * kMidGrey;
        for (int row = 0; row < 8; ++row) std::memcpy(output[row] + column, &grey, 8);
        return;
    }
    for (int row = 0; row < size; ++row) {
        std::memset(output[row] + column, kMidGrey, static_cast<std::size_t>(size));
    }
}

}  // namespace tessaro
