/*
 * Expands run-length coded bitmap data into one byte per pixel. DecodeDibRle reads two-byte
 * commands from the stream, and RleCanvas keeps the write position and checks each move against
 * the picture before anything is stored. Failures on either side end in RleCanvas::Fail, which
 * throws with the caller's text.
 */
#include "intake/readers/DibRle.h"

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

// Keeps x_ <= width_ and y_ <= height_, so the unsigned subtractions in Claim and Delta cannot
// wrap.
class RleCanvas {
  public:
    RleCanvas(const DibHeader& header, const char* damagedText, std::span<std::uint8_t* const> rows)
        : width_(header.width), height_(header.height), damagedText_(damagedText), rows_(rows) {
        if (rows_.size() != height_) Fail();
    }

    // Makes room for count pixels at the current position or fails: nothing is ever written
    // past the end of a row or above the top row.
    std::uint8_t* Claim(std::uint32_t count) {
        if (y_ >= height_ || count > width_ - x_) Fail();
        std::uint8_t* out = rows_[y_] + x_;
        x_ += count;
        return out;
    }
    // The line end after the last row is accepted and leaves y_ at height_; a further one fails.
    void EndOfLine() {
        if (y_ >= height_) Fail();
        x_ = 0;
        ++y_;
    }
    void Delta(std::uint32_t dx, std::uint32_t dy) {
        if (dx > width_ - x_ || dy > height_ - y_) Fail();
        x_ += dx;
        y_ += dy;
    }

    [[noreturn]] void Fail() const { throw DecodeError(damagedText_); }

  private:
    std::uint32_t width_, height_;
    const char* damagedText_;
    std::uint32_t x_ = 0, y_ = 0;
    std::span<std::uint8_t* const> rows_;
};

std::uint8_t Nibble(std::uint8_t byte, std::uint32_t i) {
    return static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0xF);
}

}  // namespace

void DecodeDibRle(const DibHeader& header, std::span<const std::uint8_t> data,
                  const char* damagedText, std::span<std::uint8_t* const> rows) {
    const bool four = header.compression == kDibRle4;
    RleCanvas canvas(header, damagedText, rows);
    std::size_t pos = 0;
    auto need = [&](std::size_t n) {
        // pos never passes data.size(), so the difference cannot wrap.
        if (data.size() - pos < n) canvas.Fail();
    };
    while (pos < data.size()) {
        need(2);
        const std::uint8_t count = data[pos];
        const std::uint8_t code = data[pos + 1];
        pos += 2;
        if (count > 0) {  // a run of one value (RLE4: two alternating nibbles)
            std::uint8_t* out = canvas.Claim(count);
            for (std::uint32_t i = 0; i < count; ++i) out[i] = four ? Nibble(code, i) : code;
        } else if (code == 0) {
            canvas.EndOfLine();
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            need(2);
            canvas.Delta(data[pos], data[pos + 1]);
            pos += 2;
        } else {  // code literal values, padded to a 16-bit boundary
            // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes and one of padding; the padding must be
            // present too.
            const std::size_t bytes = four ? (code + 1u) / 2 : code;
            need(bytes + bytes % 2);
            std::uint8_t* out = canvas.Claim(code);
            for (std::uint32_t i = 0; i < code; ++i) {
                out[i] = four ? Nibble(data[pos + i / 2], i) : data[pos + i];
            }
            pos += bytes + bytes % 2;
        }
    }
}

std::uint64_t MaxDibRleBytes(const DibHeader& header) {
    // A 3 by 2 picture gives 4 * (6 + 2) + 2 = 34; the last two bytes leave room for an
    // end-of-bitmap command.
    return 4 * (std::uint64_t{header.width} * header.height + header.height) + 2;
}

}  // namespace tessaro
