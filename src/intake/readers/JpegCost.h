#pragma once

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>

namespace tessaro {

// What libjpeg will hold while decoding the picture whose header has been read: the whole
// coefficient array when the picture comes in several scans (progressive, or components sent
// one after another), otherwise the sample rows of a few iMCU rows. Valid after
// jpeg_read_header, before jpeg_start_decompress.
std::uint64_t JpegWorkingMemory(const jpeg_decompress_struct& cinfo);

// Charges each scan the coefficient blocks it decodes, as libjpeg reaches it. When the total
// passes `allowed` it marks itself exceeded and ends decoding through libjpeg's error_exit, so
// the reader's error path turns the jump into BudgetError(ScanBudgetOver).
struct ScanWorkMeter {
    jpeg_progress_mgr pub{};
    std::uint64_t allowed = 0;
    std::uint64_t spent = 0;
    int scan = 0;
    bool exceeded = false;

    explicit ScanWorkMeter(std::uint64_t limit);
    void AttachTo(j_decompress_ptr cinfo);
};

}  // namespace tessaro
