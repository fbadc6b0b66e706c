#include "intake/tiff/TiffReader.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"
#include "intake/readers/ParkedRows.h"
#include "intake/tiff/TiffDeflateRows.h"

namespace tessaro {
namespace {

// libtiff's first error text for this handle; later ones are usually consequences of it. An
// allocation that libtiff itself refused (over the handle's limit, see TiffHandle) is kept apart:
// the picture is not damaged, it needs more memory than it may take.
struct TiffMessages {
    char first[512] = "";
    std::uint64_t refusedAllocation = 0;
};

// libtiff 4.5's words for an allocation over the limit of its open options.
std::uint64_t RefusedAllocation(const char* text) {
    unsigned long long bytes = 0;
    if (std::strstr(text, "byte limit defined in open options") == nullptr ||
        std::sscanf(text, "Memory allocation of %llu bytes", &bytes) != 1) {
        return 0;
    }
    return bytes;
}

int OnTiffError(TIFF*, void* userData, const char* module, const char* fmt, va_list args) {
    auto* messages = static_cast<TiffMessages*>(userData);
    char text[400];
    std::vsnprintf(text, sizeof text, fmt, args);
    if (messages->refusedAllocation == 0) {
        messages->refusedAllocation = RefusedAllocation(text);
    }
    if (messages->first[0] == '\0') {
        if (module != nullptr) {
            std::snprintf(messages->first, sizeof messages->first, "%s: %s", module, text);
        } else {
            std::snprintf(messages->first, sizeof messages->first, "%s", text);
        }
    }
    return 1;  // handled: libtiff's process-wide handler would print to stderr
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff reads through the caller's FILE*, which it does not take over, and never through a
// mapping of the file: a mapped file that another program truncates while it is read turns the
// next access to a vanished page into SIGBUS, which would end a whole batch. A short read is an
// ordinary error that libtiff reports and the reader raises as DecodeError.
//
// libtiff 4.5 refuses uncompressed tiles whose size is not a multiple of 1024 bytes unless it
// has the file as one block of memory; for those pictures alone the file is copied into memory
// (within the budget) and handed to libtiff as its mapping.
struct TiffSource {
    std::FILE* file;
    const std::vector<std::uint8_t>* copy;
};

std::FILE* FileOf(thandle_t h) {
    return static_cast<TiffSource*>(h)->file;
}

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size) {
    if (size < 0) {
        return -1;
    }
    return static_cast<tmsize_t>(std::fread(buffer, 1, static_cast<std::size_t>(size), FileOf(h)));
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    if (offset > static_cast<toff_t>(INT64_MAX) ||
        fseeko(FileOf(h), static_cast<off_t>(offset), whence) != 0) {
        return static_cast<toff_t>(-1);
    }
    return static_cast<toff_t>(ftello(FileOf(h)));
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    std::FILE* file = FileOf(h);
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const off_t end = ftello(file);
    fseeko(file, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<toff_t>(end);
}
int MapProc(thandle_t h, void** base, toff_t* size) {
    const std::vector<std::uint8_t>* copy = static_cast<TiffSource*>(h)->copy;
    if (copy == nullptr) {
        return 0;
    }
    *base = const_cast<std::uint8_t*>(copy->data());
    *size = copy->size();
    return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

class TiffHandle {
  public:
    TiffHandle(std::FILE* file, const DecodeBudget& budget,
               const std::vector<std::uint8_t>* copy = nullptr)
        : source_{file, copy}, memoryBytes_(budget.memoryBytes) {
        // libtiff's offsets count from the start of the file, and the file may have been
        // opened once already to look at its directory.
        if (fseeko(file, 0, SEEK_SET) != 0) {
            throw DecodeError("Cannot read TIFF header");
        }
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) {
            throw ResourceError();
        }
        TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &messages_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, nullptr);
        // A backstop for allocations the estimates below do not foresee (directory arrays).
        TIFFOpenOptionsSetMaxSingleMemAlloc(
            options, static_cast<tmsize_t>(std::min<std::uint64_t>(budget.memoryBytes, INT64_MAX)));
        // "m": no mapping unless a copy stands in for one (see TiffSource); strip chopping stays
        // on, so that a single uncompressed strip is read as many small ones.
        tif_ =
            TIFFClientOpenExt("TIFF", copy != nullptr ? "r" : "rm", &source_, ReadProc, WriteProc,
                              SeekProc, CloseProc, SizeProc, MapProc, UnmapProc, options);
        TIFFOpenOptionsFree(options);
        if (tif_ == nullptr) {
            Fail("Cannot read TIFF header");
        }
    }
    ~TiffHandle() { TIFFClose(tif_); }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* get() const { return tif_; }

    // Raises libtiff's own text, or the fallback when libtiff gave none; or the memory budget,
    // when what stopped libtiff was its own refusal of an allocation over it.
    [[noreturn]] void Fail(const char* fallback) const {
        if (messages_.refusedAllocation > 0) {
            throw BudgetError(ErrorReason::MemoryBudgetOver,
                              std::max(messages_.refusedAllocation, memoryBytes_ + 1),
                              memoryBytes_);
        }
        throw DecodeError(messages_.first[0] != '\0' ? messages_.first : fallback);
    }

  private:
    TiffSource source_;
    std::uint64_t memoryBytes_;
    TiffMessages messages_;
    TIFF* tif_ = nullptr;
};

class RgbaImage {
  public:
    explicit RgbaImage(const TiffHandle& tif) {
        char why[1024] = "";
        if (!TIFFRGBAImageOK(tif.get(), why) || !TIFFRGBAImageBegin(&img_, tif.get(), 1, why)) {
            tif.Fail(why[0] != '\0' ? why : "Cannot read TIFF image");
        }
        img_.req_orientation = ORIENTATION_TOPLEFT;
    }
    ~RgbaImage() { TIFFRGBAImageEnd(&img_); }
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;

    TIFFRGBAImage* get() { return &img_; }

  private:
    TIFFRGBAImage img_{};
};

// The RGBA interface turns a picture stored bottom row first upside down, and one stored right to
// left the right way round; a picture read by scanlines is turned here in the same way.
bool StoredBottomUp(uint16_t orientation) {
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}
bool StoredRightToLeft(uint16_t orientation) {
    return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
           orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
}

// Rows per strip or tile: a band of this many stored rows is decoded by one pass over its data.
std::uint32_t BandHeight(TIFF* tif, std::uint32_t height) {
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tif)) {
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    }
    return std::clamp<std::uint32_t>(unit, 1, std::max<std::uint32_t>(height, 1));
}

// libtiff gives premultiplied colours (it converts unassociated alpha itself); the sink wants
// them straight.
void ToStraightRgba(const std::uint32_t* in, std::uint8_t* out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        const std::uint32_t p = in[x];
        const unsigned a = TIFFGetA(p);
        const unsigned c[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        for (int i = 0; i < 3; ++i) {
            const unsigned straight = (a == 0 || a == 255) ? c[i] : (c[i] * 255 + a / 2) / a;
            out[i] = static_cast<std::uint8_t>(std::min(straight, 255u));
        }
        out[3] = static_cast<std::uint8_t>(a);
    }
}

bool AnyWanted(const RowSink& sink, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t y = first; y < first + count; ++y) {
        if (sink.WantsRow(y)) {
            return true;
        }
    }
    return false;
}

// The largest compressed strip or tile, which libtiff reads whole before decoding it. A count
// larger than the file is read only as far as the file goes.
std::uint64_t LargestRawUnit(TIFF* tif, std::uint64_t fileSize) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_NONE) {
        return 0;  // read straight into the decoded buffer
    }
    const std::uint32_t units = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < units; ++i) {
        largest = std::max(largest, TIFFGetStrileByteCount(tif, i));
    }
    return std::min(largest, fileSize);
}

// What decoding band by band holds at once: the band as 32-bit pixels, one decoded strip or
// tile (one per sample plane for separate planes), its compressed bytes and a row for the sink.
std::uint64_t BandCost(TIFF* tif, const TIFFRGBAImage& img, std::uint64_t raw) {
    const std::uint64_t band = BandHeight(tif, img.height);
    const std::uint64_t unit = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    const std::uint64_t planes = img.isContig ? 1 : std::max<std::uint16_t>(img.samplesperpixel, 1);
    return band * img.width * 4 + unit * planes + raw + std::uint64_t{img.width} * 4;
}

// Rows can be decoded one by one and converted by libtiff's own routine for contiguous strips;
// subsampled YCbCr packs several rows into each unit and is left to the band decoder.
bool ScanlinesReadable(TIFF* tif, const TIFFRGBAImage& img) {
    std::uint16_t photometric = 0;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    return !TIFFIsTiled(tif) && img.isContig && img.put.contig != nullptr &&
           photometric != PHOTOMETRIC_YCBCR && compression != COMPRESSION_OJPEG;
}

// Bands follow the strips or tiles as stored, so that each is decoded once; a picture stored
// bottom up is walked from its last strip so that rows still reach the sink top first.
void ReadBands(const TiffHandle& tif, TIFFRGBAImage* img, RowSink& sink) {
    const bool bottomUp = StoredBottomUp(img->orientation);
    const std::uint32_t band = BandHeight(tif.get(), img->height);
    const std::uint32_t bands = (img->height + band - 1) / band;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(img->width) * band);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img->width) * 4);
    for (std::uint32_t i = 0; i < bands; ++i) {
        const std::uint32_t stored = (bottomUp ? bands - 1 - i : i) * band;
        const std::uint32_t rows = std::min(band, img->height - stored);
        const std::uint32_t top = bottomUp ? img->height - stored - rows : stored;
        if (!AnyWanted(sink, top, rows)) {
            continue;
        }
        img->row_offset = static_cast<int>(stored);
        if (!TIFFRGBAImageGet(img, pixels.data(), img->width, rows)) {
            tif.Fail("Cannot read TIFF image data");
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (sink.WantsRow(top + r)) {
                ToStraightRgba(pixels.data() + static_cast<std::size_t>(r) * img->width, row.data(),
                               img->width);
                sink.Row(top + r, row.data());
            }
        }
    }
}

// The last stored row that holds a wanted row: decoding stops there.
std::uint32_t LastStoredRow(const RowSink& sink, std::uint32_t height, bool bottomUp) {
    for (std::uint32_t s = height; s-- > 0;) {
        if (sink.WantsRow(bottomUp ? height - 1 - s : s)) {
            return s;
        }
    }
    return 0;
}

// One stored row after another: a strip of any height costs its compressed bytes, the decoder's
// state and a row, instead of the whole decoded strip (2 GiB for a 16384² picture of 16-bit RGBA
// in one strip). Strips without a wanted row are passed over unread. Rows of a picture stored
// bottom up are parked until the top one.
void ReadScanlines(const TiffHandle& tif, TIFFRGBAImage* img, RowSink& sink,
                   const DecodeBudget& budget, std::uint64_t raw, std::uint64_t fileSize) {
    const std::uint64_t scanline = TIFFScanlineSize64(tif.get());
    const std::uint64_t width = img->width;
    const std::uint64_t held = raw + scanline + width * 8;
    const bool bottomUp = StoredBottomUp(img->orientation);
    std::optional<ParkedRows> parked;
    if (bottomUp) {
        parked.emplace(sink, ImageSize{img->width, img->height}, budget, held);
    } else {
        RequireMemory(budget, held);
    }
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::max<std::uint32_t>(1, std::min(rowsPerStrip, img->height));
    std::optional<TiffDeflateRows> deflated;
    if (TiffDeflateRows::Qualifies(tif.get(), raw)) {
        deflated.emplace(tif.get(), fileSize, rowsPerStrip);
    }
    auto line = ByteBuffer(scanline);
    std::vector<std::uint32_t> pixels(img->width);
    std::vector<std::uint8_t> row(img->width * std::size_t{4});
    const std::uint32_t last = LastStoredRow(sink, img->height, bottomUp);
    for (std::uint32_t s = 0; s <= last; ++s) {
        // A strip's stored rows are one run of shown rows, turned round when stored bottom up.
        const std::uint32_t inStrip = std::min(rowsPerStrip, img->height - s);
        if (s % rowsPerStrip == 0 &&
            !AnyWanted(sink, bottomUp ? img->height - s - inStrip : s, inStrip)) {
            if (last - s < rowsPerStrip) {
                break;
            }
            s += rowsPerStrip - 1;
            continue;
        }
        const bool read = deflated ? deflated->Read(s, line.data())
                                   : TIFFReadScanline(tif.get(), line.data(), s, 0) >= 0;
        if (!read) {
            tif.Fail("Cannot read TIFF image data");
        }
        const std::uint32_t y = bottomUp ? img->height - 1 - s : s;
        if (!sink.WantsRow(y)) {
            continue;
        }
        img->put.contig(img, pixels.data(), 0, 0, img->width, 1, 0, 0, line.data());
        if (StoredRightToLeft(img->orientation)) {
            std::reverse(pixels.begin(), pixels.end());
        }
        std::uint8_t* out = bottomUp ? parked->At(y) : row.data();
        ToStraightRgba(pixels.data(), out, img->width);
        if (!bottomUp) {
            sink.Row(y, out);
        }
    }
    if (deflated && !deflated->Finish(line.data())) {
        tif.Fail("Cannot read TIFF image data");
    }
    if (bottomUp) {
        parked->Deliver();
    }
}

// Whether the picture has uncompressed tiles, which libtiff reads only from memory (see
// TiffSource). Opens the file once more just to look at its first directory.
bool NeedsWholeFile(std::FILE* file, const DecodeBudget& budget) {
    const TiffHandle look(file, budget);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(look.get(), TIFFTAG_COMPRESSION, &compression);
    return TIFFIsTiled(look.get()) && compression == COMPRESSION_NONE;
}

std::vector<std::uint8_t> CopyWholeFile(std::FILE* file, const DecodeBudget& budget) {
    TiffSource source{file, nullptr};
    const std::uint64_t size = SizeProc(&source);
    RequireMemory(budget, size);
    auto copy = ByteBuffer(size);
    if (fseeko(file, 0, SEEK_SET) != 0 || std::fread(copy.data(), 1, copy.size(), file) != size) {
        throw DecodeError("Cannot read TIFF image data");
    }
    return copy;
}

}  // namespace

// Strips and tiles are decoded band by band when a band fits the budget. A strip too large for
// it (one strip for the whole picture is legitimate TIFF) is decoded row by row instead, so such
// files still open; only a picture whose single tile or subsampled strip alone passes the budget
// is refused with BudgetError.
void TiffReader::Read(std::FILE* file, RowSink& sink) {
    std::vector<std::uint8_t> copy;
    if (NeedsWholeFile(file, budget_)) {
        copy = CopyWholeFile(file, budget_);
    }
    TiffHandle tif(file, budget_, copy.empty() ? nullptr : &copy);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!PictureSizeAllowed(width, height)) {
        throw DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}});
    }
    RgbaImage image(tif);
    TIFFRGBAImage* img = image.get();
    sink.Begin({img->width, img->height});
    if (img->width == 0 || img->height == 0) {
        return;  // no rows; and a row of a picture 4 billion wide and 0 high must not be allocated
    }
    TiffSource probe{file, nullptr};
    const std::uint64_t fileSize = SizeProc(&probe);
    const std::uint64_t raw = LargestRawUnit(tif.get(), fileSize);
    const std::uint64_t bandCost = BandCost(tif.get(), *img, raw) + copy.size();
    if (bandCost <= budget_.memoryBytes) {
        ReadBands(tif, img, sink);
    } else if (ScanlinesReadable(tif.get(), *img)) {
        ReadScanlines(tif, img, sink, budget_, raw, fileSize);
    } else {
        throw BudgetError(ErrorReason::MemoryBudgetOver, bandCost, budget_.memoryBytes);
    }
}

}  // namespace tessaro
