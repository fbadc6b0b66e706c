#include "intake/tiff/TiffDeflateRows.h"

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
    return !TIFFIsTiled(tif) && predictor == PREDICTOR_NONE && fillOrder == FILLORDER_MSB2LSB &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
}

}  // namespace

bool TiffDeflateRows::Qualifies(TIFF* tif, std::uint64_t largestRaw) {
    return LayoutQualifies(tif) && largestRaw <= UINT32_MAX &&
           static_cast<std::uint64_t>(TIFFScanlineSize64(tif)) <= UINT32_MAX;
}

TiffDeflateRows::TiffDeflateRows(TIFF* tif, std::uint64_t fileSize, std::uint32_t rowsPerStrip)
    : tif_(tif),
      fileSize_(fileSize),
      rowsPerStrip_(rowsPerStrip),
      scanline_(static_cast<std::uint64_t>(TIFFScanlineSize64(tif))),
      swap16_(false) {
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height_);
    std::uint16_t bits = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    swap16_ = bits == 16 && TIFFIsByteSwapped(tif);
}

TiffDeflateRows::~TiffDeflateRows() = default;

// Reads the strip's compressed bytes, as far as the file holds them: a strip cut short still
// gives the rows it has, as libtiff's scanlines would.
bool TiffDeflateRows::StartStrip(std::uint32_t strip) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif_, strip);
    const std::uint64_t count = TIFFGetStrileByteCount(tif_, strip);
    strip_ = UINT32_MAX;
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
    if (!inflater_->Start(raw_.data(), raw_.size())) {
        return false;
    }
    strip_ = strip;
    nextRow_ = strip * rowsPerStrip_;
    return true;
}

// A whole row, or false; a stream that ends exactly with the row is still good for it.
bool TiffDeflateRows::InflateRow(std::uint8_t* line) {
    std::size_t written = 0;
    const auto result = inflater_->Inflate(line, scanline_, &written);
    if (result == StreamInflater::Result::Damaged || written != scanline_) {
        return false;
    }
    ++nextRow_;
    return true;
}

// The strip's rows end where the next strip begins, or at the picture's end for the last one.
// Its stream may hold padding up to a whole strip's rows (some writers fill the last strip);
// it must end within them, with the sum of all it gave.
bool TiffDeflateRows::Finish(std::uint8_t* line) {
    if (strip_ == UINT32_MAX) {
        return true;
    }
    const std::uint64_t first = std::uint64_t{strip_} * rowsPerStrip_;
    const std::uint64_t rows = std::min<std::uint64_t>(rowsPerStrip_, height_ - first);
    strip_ = UINT32_MAX;
    while (nextRow_ < first + rows) {
        if (!InflateRow(line)) {
            return false;
        }
    }
    std::uint64_t padding = (rowsPerStrip_ - rows) * scanline_;
    for (;;) {
        std::size_t written = 0;
        const auto result = inflater_->Inflate(line, scanline_, &written);
        if (result == StreamInflater::Result::Damaged || written > padding) {
            return false;
        }
        padding -= written;
        if (result == StreamInflater::Result::Ended) {
            return true;
        }
    }
}

bool TiffDeflateRows::Read(std::uint32_t row, std::uint8_t* line) {
    const std::uint32_t strip = row / rowsPerStrip_;
    if (strip != strip_ && !Finish(line)) {
        return false;
    }
    if ((strip != strip_ || row < nextRow_) && !StartStrip(strip)) {
        return false;
    }
    while (nextRow_ <= row) {
        if (!InflateRow(line)) {
            return false;
        }
    }
    if (swap16_) {
        TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(line),
                             static_cast<tmsize_t>(scanline_ / 2));
    }
    return true;
}

}  // namespace tessaro
