#pragma once

#include <cstdint>
#include <vector>

#include "intake/readers/JpegCost.h"  // jpeglib.h
#include "intake/RowSink.h"

namespace tessaro {

// Leaves out the inverse DCT of the 8×8 blocks that no wanted column reads. Every block must be
// entropy-decoded in any case, but the transform is the larger part of what each decoded row
// costs beyond that: the converter samples 80 columns of a 6000-pixel photo, which read about
// 100 of the 750 luma blocks in a row.
//
// libjpeg chooses an IDCT method per component in jpeg_start_decompress (jpegint.h's
// jpeg_inverse_dct); Install puts a filter in front of them that calls the chosen method for the
// blocks kept, so kept pixels are libjpeg's own to the bit. A column reads the component samples
// that upsampling blends into it: the one under it and its neighbours on either side. Blocks left
// out are filled with mid grey, so the upsampler and the colour conversion read defined samples
// for the columns nobody uses.
class JpegColumnFilter {
  public:
    // After jpeg_start_decompress, before the first row is read or skipped. Does nothing when the
    // sink wants every column. Uses cinfo->client_data; must outlive the decoding.
    void Install(j_decompress_ptr cinfo, const RowSink& sink);

  private:
    using IdctMethod = void (*)(j_decompress_ptr, jpeg_component_info*, JCOEFPTR, JSAMPARRAY,
                                JDIMENSION);

    static void FilteredIdct(j_decompress_ptr cinfo, jpeg_component_info* component,
                             JCOEFPTR coefficients, JSAMPARRAY output, JDIMENSION column);
    bool MarkKeptBlocks(j_decompress_ptr cinfo, const std::vector<std::uint32_t>& columns);

    IdctMethod original_[MAX_COMPONENTS] = {};
    std::vector<std::uint8_t> kept_[MAX_COMPONENTS];  // per block column of each component
};

}  // namespace tessaro
