#include "intake/TiffReader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/Error.h"

namespace tessaro {
namespace {

// Streams without a descriptor are copied whole for libtiff's mapping; beyond this size the
// reader does without the mapping.
constexpr toff_t kMaxStreamCopy = toff_t{1} << 30;

// libtiff's first error text for this handle; later ones are usually consequences of it.
struct TiffMessages {
    char first[512] = "";
};

int OnTiffError(TIFF*, void* userData, const char* module, const char* fmt, va_list args) {
    auto* messages = static_cast<TiffMessages*>(userData);
    if (messages->first[0] == '\0') {
        char text[400];
        std::vsnprintf(text, sizeof text, fmt, args);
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

// What libtiff reads through the client procedures: the caller's FILE*, which it does not take
// over. libtiff also wants the whole file mapped: without a mapping, libtiff 4.5 refuses
// uncompressed tiles whose size is not a multiple of 1024 bytes. A file with a descriptor is
// mapped; any other stream (fmemopen) is copied into memory, where it already was.
struct TiffSource {
    explicit TiffSource(std::FILE* f) : file(f) {}
    std::FILE* file;
    void* mapped = nullptr;
    std::size_t mappedSize = 0;
    std::vector<std::uint8_t> copy;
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

bool MapDescriptor(TiffSource& source) {
    const int fd = ::fileno(source.file);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        return false;
    }
    void* base =
        ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (base == MAP_FAILED) {
        return false;
    }
    source.mapped = base;
    source.mappedSize = static_cast<std::size_t>(info.st_size);
    return true;
}

bool CopyStream(TiffSource& source) {
    const toff_t size = SizeProc(&source);
    const off_t here = ftello(source.file);
    if (size == 0 || size > kMaxStreamCopy || here < 0 || fseeko(source.file, 0, SEEK_SET) != 0) {
        return false;
    }
    try {
        source.copy.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool whole =
        std::fread(source.copy.data(), 1, source.copy.size(), source.file) == source.copy.size();
    fseeko(source.file, here, SEEK_SET);
    return whole;
}

int MapProc(thandle_t h, void** base, toff_t* size) {
    auto& source = *static_cast<TiffSource*>(h);
    if (MapDescriptor(source)) {
        *base = source.mapped;
        *size = source.mappedSize;
        return 1;
    }
    if (CopyStream(source)) {
        *base = source.copy.data();
        *size = source.copy.size();
        return 1;
    }
    return 0;
}

void UnmapProc(thandle_t h, void*, toff_t) {
    auto& source = *static_cast<TiffSource*>(h);
    if (source.mapped != nullptr) {
        ::munmap(source.mapped, source.mappedSize);
        source.mapped = nullptr;
    }
    source.copy.clear();
    source.copy.shrink_to_fit();
}

class TiffHandle {
  public:
    explicit TiffHandle(std::FILE* file) : source_(file) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) {
            throw ResourceError();
        }
        TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &messages_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, nullptr);
        tif_ = TIFFClientOpenExt("TIFF", "r", &source_, ReadProc, WriteProc, SeekProc, CloseProc,
                                 SizeProc, MapProc, UnmapProc, options);
        TIFFOpenOptionsFree(options);
        if (tif_ == nullptr) {
            Fail("Cannot read TIFF header");
        }
    }
    ~TiffHandle() { TIFFClose(tif_); }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* get() const { return tif_; }

    // Raises libtiff's own text, or the fallback when libtiff gave none.
    [[noreturn]] void Fail(const char* fallback) const {
        throw DecodeError(messages_.first[0] != '\0' ? messages_.first : fallback);
    }

  private:
    TiffSource source_;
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

// The RGBA interface turns a picture stored bottom row first upside down (and mirrors those
// stored right to left, which does not matter here).
bool StoredBottomUp(uint16_t orientation) {
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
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

}  // namespace

void TiffReader::Read(std::FILE* file, RowSink& sink) {
    TiffHandle tif(file);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (static_cast<std::uint64_t>(width) * height > kMaxPicturePixels) {
        throw DecodeError("Image too large to decode");
    }
    RgbaImage image(tif);
    TIFFRGBAImage* img = image.get();
    sink.Begin({img->width, img->height});
    if (img->width == 0 || img->height == 0) {
        return;  // no rows; and a row of a picture 4 billion wide and 0 high must not be allocated
    }

    const bool bottomUp = StoredBottomUp(img->orientation);
    const std::uint32_t band = BandHeight(tif.get(), img->height);
    const std::uint32_t bands = (img->height + band - 1) / band;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(img->width) * band);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img->width) * 4);
    // Bands follow the strips as stored, so that each strip is decoded once; a picture stored
    // bottom up is walked from its last strip so that rows still reach the sink top first.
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

}  // namespace tessaro
