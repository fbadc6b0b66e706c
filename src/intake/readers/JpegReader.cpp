#include "intake/readers/JpegReader.h"

// jerror.h holds only message codes; jpeglib.h comes through JpegCost.h, after what it needs.
#include <jerror.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BudgetError.h"
#include "intake/readers/JpegColumns.h"
#include "intake/readers/JpegCost.h"  // jpeglib.h
#include "intake/readers/JpegSource.h"

namespace tessaro {
namespace {

// libjpeg reports a fatal defect through error_exit, which must not return. It jumps back into
// the Guarded* function that called libjpeg; those functions hold no C++ objects, so the jump
// skips no destructors. The message code stays in the error manager for the exception text.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

JpegErrorManager& ErrorsOf(j_decompress_ptr cinfo) {
    return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt data that libjpeg works around) are neither shown nor fatal.
void OnJpegMessage(j_common_ptr, int) {}
void OnJpegOutput(j_common_ptr) {}

bool GuardedCreate(j_decompress_ptr cinfo) {
    if (setjmp(ErrorsOf(cinfo).jump)) {
        return false;
    }
    jpeg_create_decompress(cinfo);
    return true;
}

bool GuardedReadHeader(j_decompress_ptr cinfo) {
    if (setjmp(ErrorsOf(cinfo).jump)) {
        return false;
    }
    jpeg_read_header(cinfo, TRUE);
    return true;
}

bool GuardedStart(j_decompress_ptr cinfo) {
    if (setjmp(ErrorsOf(cinfo).jump)) {
        return false;
    }
    jpeg_start_decompress(cinfo);
    return true;
}

bool GuardedReadRow(j_decompress_ptr cinfo, JSAMPROW row) {
    if (setjmp(ErrorsOf(cinfo).jump)) {
        return false;
    }
    jpeg_read_scanlines(cinfo, &row, 1);
    return true;
}

bool GuardedSkip(j_decompress_ptr cinfo, JDIMENSION count) {
    if (setjmp(ErrorsOf(cinfo).jump)) {
        return false;
    }
    jpeg_skip_scanlines(cinfo, count);
    return true;
}

class JpegDecompressor {
  public:
    explicit JpegDecompressor(const DecodeBudget& budget)
        : budget_(budget), meter_(budget.scanBlocks) {
        cinfo_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = OnJpegError;
        errors_.pub.emit_message = OnJpegMessage;
        errors_.pub.output_message = OnJpegOutput;
        if (!GuardedCreate(&cinfo_)) {
            Fail();
        }
        // A second guard behind the estimate: libjpeg refuses (JERR_NO_BACKING_STORE) rather
        // than allocate a coefficient array larger than the budget.
        cinfo_.mem->max_memory_to_use = static_cast<long>(
            std::min<std::uint64_t>(budget.memoryBytes, static_cast<std::uint64_t>(LONG_MAX)));
        meter_.AttachTo(&cinfo_);
    }
    ~JpegDecompressor() { jpeg_destroy_decompress(&cinfo_); }
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    j_decompress_ptr get() { return &cinfo_; }

    // After a jump out of libjpeg: the budget that stopped it, or the defect it found.
    [[noreturn]] void Fail() const {
        if (meter_.exceeded) {
            throw BudgetError(ErrorReason::ScanBudgetOver, meter_.spent, meter_.allowed);
        }
        const int code = errors_.pub.msg_code;
        if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY) {
            throw BudgetError(ErrorReason::MemoryBudgetOver,
                              std::max(estimate_, budget_.memoryBytes + 1), budget_.memoryBytes);
        }
        // A valid picture of 12-bit samples, which this libjpeg was built without: not damage.
        if (code == JERR_BAD_PRECISION && cinfo_.data_precision == 12) {
            throw DecodeError("12-Bit-JPEG-Grafiken werden nicht unterstützt",
                              {ErrorReason::UnsupportedDepth, {}, 0, "JPEG", 12, 0});
        }
        Fail(code);
    }
    [[noreturn]] static void Fail(int code) { throw DecodeError(Format("JPEG-Fehler #%d", code)); }

    void RequireWorkingMemory() {
        estimate_ = JpegWorkingMemory(cinfo_);
        RequireMemory(budget_, estimate_);
    }

  private:
    jpeg_decompress_struct cinfo_{};
    JpegErrorManager errors_{};
    DecodeBudget budget_;
    ScanWorkMeter meter_;
    std::uint64_t estimate_ = 0;
};

bool IsCmyk(J_COLOR_SPACE space) {
    return space == JCS_CMYK || space == JCS_YCCK;
}

// Adobe writes CMYK inverted (255 = no ink), and so does every program that follows it; its
// APP14 marker tells the two forms apart.
void CmykToRgba(std::uint8_t* px, std::uint32_t width, bool inverted) {
    for (std::uint32_t x = 0; x < width; ++x, px += 4) {
        const unsigned k = inverted ? px[3] : 255u - px[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? px[c] : 255u - px[c];
            px[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
        px[3] = 255;
    }
}

std::uint32_t UnwantedRun(const RowSink& sink, std::uint32_t y, std::uint32_t height) {
    std::uint32_t n = 0;
    while (y + n < height && !sink.WantsRow(y + n)) {
        ++n;
    }
    return n;
}

// Passes over `count` rows nobody wants, starting the skip only where a row group begins.
//
// libjpeg hands out rows in row groups of max_v_samp_factor rows, whatever each component's own
// factor and the DCT scaling (one group per DCT row of the smallest scaled block,
// min_DCT_scaled_size groups to an iMCU row). Its upsampler works a whole group at a time, and
// libjpeg-turbo's jpeg_skip_scanlines (2.1) assumes that the group in hand is either untouched or
// fully handed out:
// - without context rows, a skip that ends inside the iMCU row moves the group counter on by
//   count / max_v_samp_factor groups while the upsampler still holds the rest of the current
//   group, so every row after it comes from the wrong group;
// - with context rows (smooth vertical upsampling of a component at half the largest factor), the
//   next iMCU row is already decoded once the first row of an iMCU row's last group is out, and
//   the skip knows this only when one row is left; with groups of 4 rows it re-reads from past the
//   picture's end, which in a progressive file never finishes.
// At a group boundary the upsampler holds nothing, and both cases are right. The rows up to the
// boundary are already upsampled, so reading them costs only their colour conversion.
void PassOver(JpegDecompressor& d, std::uint32_t count, std::vector<std::uint8_t>& scratch) {
    j_decompress_ptr cinfo = d.get();
    const auto groupRows = static_cast<std::uint32_t>(cinfo->max_v_samp_factor);
    while (count > 0 && cinfo->output_scanline % groupRows != 0) {
        if (!GuardedReadRow(cinfo, scratch.data())) {
            d.Fail();
        }
        --count;
    }
    if (count > 0 && !GuardedSkip(cinfo, count)) {
        d.Fail();
    }
}

void DeliverRows(JpegDecompressor& d, RowSink& sink) {
    j_decompress_ptr cinfo = d.get();
    const std::uint32_t width = cinfo->output_width;
    const std::uint32_t height = cinfo->output_height;
    const bool cmyk = IsCmyk(cinfo->jpeg_color_space);
    const bool inverted = cinfo->saw_Adobe_marker != 0;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (cinfo->output_scanline < height) {
        const std::uint32_t y = cinfo->output_scanline;
        if (const std::uint32_t skip = UnwantedRun(sink, y, height); skip > 0) {
            if (y + skip == height) {
                return;  // no row left that anybody wants: the rest is not decoded
            }
            PassOver(d, skip, row);
            continue;
        }
        if (!GuardedReadRow(cinfo, row.data())) {
            d.Fail();
        }
        if (cmyk) {
            CmykToRgba(row.data(), width, inverted);
        }
        sink.Row(y, row.data());
    }
}

}  // namespace

void JpegReader::Read(std::FILE* file, RowSink& sink) {
    JpegDecompressor d(budget_);
    j_decompress_ptr cinfo = d.get();
    JpegFileSource source(file);
    source.AttachTo(cinfo);
    if (!GuardedReadHeader(cinfo)) {
        d.Fail();
    }
    if (!PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) {
        JpegDecompressor::Fail(JERR_IMAGE_TOO_BIG);
    }
    cinfo->out_color_space = IsCmyk(cinfo->jpeg_color_space) ? JCS_CMYK : JCS_EXT_RGBA;
    if (chooseScale_) {
        const int eighths = chooseScale_({cinfo->image_width, cinfo->image_height});
        cinfo->scale_num = static_cast<unsigned>(std::clamp(eighths, 1, 8));
        cinfo->scale_denom = 8;
    }
    d.RequireWorkingMemory();
    if (!GuardedStart(cinfo)) {
        d.Fail();
    }
    if (cinfo->output_components != 4) {
        JpegDecompressor::Fail(JERR_CONVERSION_NOTIMPL);
    }
    sink.Begin({cinfo->output_width, cinfo->output_height});
    JpegColumnFilter columns;
    columns.Install(cinfo, sink);
    DeliverRows(d, sink);
}

}  // namespace tessaro
