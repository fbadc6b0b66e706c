#include "intake/readers/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/readers/ParkedRows.h"

namespace tessaro {
namespace {

// libpng reports a defect by calling the error function, which must not return. It records
// libpng's text and jumps back into the Guarded* function that made the call; those functions
// hold no C++ objects, so the jump skips no destructors.
struct PngFailure {
    char text[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->text, sizeof failure->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

class PngHandle {
  public:
    PngHandle() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, OnPngError, OnPngWarning);
        if (png_ == nullptr) {
            throw ResourceError();
        }
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw ResourceError();
        }
    }
    ~PngHandle() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngHandle(const PngHandle&) = delete;
    PngHandle& operator=(const PngHandle&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    [[noreturn]] void Fail() const { throw DecodeError(failure_.text); }

  private:
    PngFailure failure_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// libpng's own limits, set here rather than taken from however the library was built.
// Rows and columns: libpng's usual million, which the picture cap tightens further.
constexpr png_uint_32 kMaxSide = 1000000;
// What libpng may allocate for one chunk besides the image data (which has a limit of its own,
// from the picture's size), or inflate one to: the chunks still read, PLTE and tRNS, take under
// 1 KiB.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{1} << 20;
// Text, sPLT and unknown chunks kept in the info structure: none are (see SkipUnusedChunks).
constexpr png_uint_32 kMaxKeptChunks = 16;

// Everything but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread: the expansion to RGBA needs
// nothing else, and libpng would otherwise allocate a text, sPLT, pCAL, sCAL or eXIf chunk whole
// (and clear it) before reading it, so a 57-byte file declaring a 1 GiB chunk made it touch a
// gigabyte before it found the file cut. A skipped chunk is read in small pieces, its CRC still
// checked; one cut short fails at the end of the file.
void SkipUnusedChunks(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxKeptChunks);
}

bool GuardedReadInfo(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    // A damaged CRC means damaged data, in ancillary chunks too: refuse instead of guessing.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    SkipUnusedChunks(png);
    png_read_info(png, info);
    return true;
}

// Every colour type and depth becomes 8-bit RGBA.
bool GuardedSetRgba(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return true;
}

bool GuardedReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

// Reads the chunks after the image data, so that damage there (a bad CRC, a missing IEND) is
// reported like damage anywhere else.
bool GuardedReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_end(png, nullptr);
    return true;
}

void DeliverRowByRow(const PngHandle& h, ImageSize size, RowSink& sink) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width) * 4);
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (!GuardedReadRow(h.png(), row.data())) {
            h.Fail();
        }
        if (sink.WantsRow(y)) {
            sink.Row(y, row.data());
        }
    }
}

// Adam7 spreads every row over seven passes, and libpng combines each pass into the row buffer it
// is given. Wanted rows get a buffer of their own (in the sink's storage where it has some); all
// other rows go through one scratch row, so the converter holds only its sampled rows.
void DeliverInterlaced(const PngHandle& h, ImageSize size, int passes, RowSink& sink,
                       const DecodeBudget& budget) {
    const std::uint64_t stride = std::uint64_t{size.width} * 4;
    ParkedRows parked(sink, size, budget, stride);
    auto scratch = ByteBuffer(stride);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < size.height; ++y) {
            std::uint8_t* row = parked.At(y);
            if (!GuardedReadRow(h.png(), row != nullptr ? row : scratch.data())) {
                h.Fail();
            }
        }
    }
    parked.Deliver();
}

}  // namespace

void PngReader::Read(std::FILE* file, RowSink& sink) {
    PngHandle h;
    if (!GuardedReadInfo(h.png(), h.info(), file)) {
        h.Fail();
    }
    const ImageSize size{png_get_image_width(h.png(), h.info()),
                         png_get_image_height(h.png(), h.info())};
    if (!PictureSizeAllowed(size.width, size.height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    const bool interlaced = png_get_interlace_type(h.png(), h.info()) != PNG_INTERLACE_NONE;
    // libpng's own rows (the current and the previous one, up to 16-bit RGBA) and ours.
    RequireMemory(budget_, std::uint64_t{size.width} * (8 * 2 + 4));
    const int passes = interlaced ? png_set_interlace_handling(h.png()) : 1;
    if (!GuardedSetRgba(h.png(), h.info())) {
        h.Fail();
    }
    if (png_get_rowbytes(h.png(), h.info()) != static_cast<std::size_t>(size.width) * 4) {
        throw DecodeError("Unexpected row layout after transformation");
    }
    sink.Begin(size);
    if (interlaced) {
        DeliverInterlaced(h, size, passes, sink, budget_);
    } else {
        RequireMemory(budget_, std::uint64_t{size.width} * 4);
        DeliverRowByRow(h, size, sink);
    }
    if (!GuardedReadEnd(h.png())) {
        h.Fail();
    }
}

}  // namespace tessaro
