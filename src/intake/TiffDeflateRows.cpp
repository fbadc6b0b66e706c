/*
 * Decodes single rows of deflate-compressed TIFF strips by running zlib directly over the raw
 * strip bytes libtiff hands out. Read picks the strip, StartStrip loads it and opens a stream, and
 * Inflate yields one scanline per call. The stream and nextRow_ persist between calls, so rising
 * rows continue where the last call stopped, while going back restarts the strip.
 */
#include "intake/TiffDeflateRows.h"

#include <algorithm>

namespace tessaro {

namespace {

bool LayoutQualifies(TIFF* tif) {
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = PREDICTOR_NONE;
    std::uint16_t fillOrder = FILLORDER_MSB2LSB;
    std::uint16_t bits = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_ADOBE_DEFLATE && compression != COMPRESSION_DEFLATE) {
        return false;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    // Tiles, a predictor or reversed bit order would need steps that Read does not perform.
    return !TIFFIsTiled(tif) && predictor == PREDICTOR_NONE && fillOrder == FILLORDER_MSB2LSB &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
}

// The two bytes zlib puts before the deflate data: method 8, a window zlib can hold, a valid
// check and no preset dictionary. libtiff would refuse anything else too.
bool ZlibHeaderValid(const std::uint8_t* p, std::size_t size) {
    // For example 0x78 0x9C passes: method 8, window field 7, 0x789C = 30876 = 31 * 996, and bit
    // 0x20 is clear.
    return size >= 2 && (p[0] & 0x0f) == 8 && (p[0] >> 4) <= 7 && (p[0] * 256 + p[1]) % 31 == 0 &&
           (p[1] & 0x20) == 0;
}

}  // namespace

bool TiffDeflateRows::Qualifies(TIFF* tif, std::uint64_t largestRaw) {
    // zlib counts its input and output in uInt, so sizes above 32 bits would be cut by the casts
    // in StartStrip and Inflate.
    return LayoutQualifies(tif) && largestRaw <= UINT32_MAX &&
           static_cast<std::uint64_t>(TIFFScanlineSize64(tif)) <= UINT32_MAX;
}

TiffDeflateRows::TiffDeflateRows(TIFF* tif, std::uint64_t fileSize, std::uint32_t rowsPerStrip)
    : tif_(tif),
      fileSize_(fileSize),
      rowsPerStrip_(rowsPerStrip),
      scanline_(static_cast<std::uint64_t>(TIFFScanlineSize64(tif))),
      swap16_(false) {
    std::uint16_t bits = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    swap16_ = bits == 16 && TIFFIsByteSwapped(tif);
}

TiffDeflateRows::~TiffDeflateRows() {
    if (streamOpen_) {
        inflateEnd(&stream_);
    }
}

// Reads the strip's compressed bytes, as far as the file holds them: a strip cut short still
// gives the rows it has, as libtiff's scanlines would.
bool TiffDeflateRows::StartStrip(std::uint32_t strip) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif_, strip);
    const std::uint64_t count = TIFFGetStrileByteCount(tif_, strip);
    if (offset >= fileSize_) {
        return false;
    }
    const std::uint64_t available = std::min(count, fileSize_ - offset);
    raw_.resize(available);
    if (available > 0 &&
        TIFFReadRawStrip(tif_, strip, raw_.data(), static_cast<tmsize_t>(available)) !=
            static_cast<tmsize_t>(available)) {
        return false;
    }
    if (!ZlibHeaderValid(raw_.data(), raw_.size())) {
        return false;
    }
    if (streamOpen_) {
        inflateEnd(&stream_);
        streamOpen_ = false;
    }
    stream_ = z_stream{};
    // Negative window bits select bare deflate data without a zlib header, hence the input starts
    // two bytes in.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
        return false;
    }
    streamOpen_ = true;
    stream_.next_in = raw_.data() + 2;
    stream_.avail_in = static_cast<uInt>(raw_.size() - 2);
    strip_ = strip;
    nextRow_ = strip * rowsPerStrip_;
    return true;
}

bool TiffDeflateRows::Inflate(std::uint8_t* line) {
    stream_.next_out = line;
    stream_.avail_out = static_cast<uInt>(scanline_);
    while (stream_.avail_out > 0) {
        const int result = inflate(&stream_, Z_NO_FLUSH);
        // The stream may end exactly as the line fills; ending earlier, or running out of input,
        // fails the row.
        if (result == Z_STREAM_END ? stream_.avail_out > 0 : result != Z_OK) {
            return false;
        }
    }
    ++nextRow_;
    return true;
}

bool TiffDeflateRows::Read(std::uint32_t row, std::uint8_t* line) {
    const std::uint32_t strip = row / rowsPerStrip_;
    if ((strip != strip_ || row < nextRow_) && !StartStrip(strip)) {
        return false;
    }
    // Rows before the wanted one are inflated into line too and overwritten. With 16 rows per
    // strip, a first read of row 35 opens strip 2 at row 32 and inflates four times.
    while (nextRow_ <= row) {
        if (!Inflate(line)) {
            return false;
        }
    }
    // Raw strip bytes keep the file's byte order, so 16-bit samples are swapped here, once the
    // wanted row is in place.
    if (swap16_) {
        TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(line),
                             static_cast<tmsize_t>(scanline_ / 2));
    }
    return true;
}

}  // namespace tessaro
