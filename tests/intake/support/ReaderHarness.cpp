/*
 * Feeds pictures to a reader through a FILE* and turns what the sink collected into packed pixels.
 * The stream is a temporary file, a file from the test data or a custom stream that pretends to be
 * much longer than its bytes. Here the harness owns the stream and closes it after the read, also
 * when the reader throws.
 */
#include "support/ReaderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/Fixtures.h"

namespace tessaro::test {

void ReadBytes(PictureReader& reader, const std::vector<std::uint8_t>& bytes, ProbeSink& sink) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) throw std::runtime_error("no temporary file");
    // An empty vector may have a null data(), so nothing is written and the reader sees an empty
    // file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("temporary file not written");
    // The write left the position at the end; the reader has to start at byte 0.
    std::rewind(file.get());
    reader.Read(file.get(), sink);
}

namespace {

// State behind the custom stream. delivered adds up all reads, so bytes read again after a seek
// count again.
struct PaddedSource {
    const std::vector<std::uint8_t>* bytes;
    std::uint64_t size;
    std::uint64_t pos = 0;
    std::uint64_t delivered = 0;
};

// With 3 real bytes and size 10, reads of 8 give 3 bytes and 5 zeros, then 2 zeros, then 0, which
// stdio takes as the end of the file.
ssize_t ReadPaddedSource(void* cookie, char* out, std::size_t count) {
    auto& source = *static_cast<PaddedSource*>(cookie);
    const std::uint64_t n = std::min<std::uint64_t>(count, source.size - source.pos);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t at = source.pos + i;
        out[i] = at < source.bytes->size() ? static_cast<char>((*source.bytes)[at]) : 0;
    }
    source.pos += n;
    source.delivered += n;
    return static_cast<ssize_t>(n);
}

int SeekPaddedSource(void* cookie, off64_t* offset, int whence) {
    auto& source = *static_cast<PaddedSource*>(cookie);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(source.pos)
                                                   : static_cast<std::int64_t>(source.size);
    // A target before the start fails and leaves pos alone. From the end, size 1000 and offset -22
    // give 978.
    if (base + *offset < 0) return -1;
    source.pos = static_cast<std::uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(source.pos);
    return 0;
}

}  // namespace

std::uint64_t ReadPadded(PictureReader& reader, const std::vector<std::uint8_t>& bytes,
                         std::uint64_t paddedSize, RowSink& sink) {
    // Declared before file, so it outlives the stream that points to it.
    PaddedSource source{&bytes, paddedSize};
    // No write callback, as the stream is read-only, and no close callback, as source lives on the
    // stack.
    const cookie_io_functions_t io{ReadPaddedSource, nullptr, SeekPaddedSource, nullptr};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fopencookie(&source, "rb", io),
                                                         &std::fclose);
    if (!file) throw std::runtime_error("no padded stream");
    // Small reads, so that the count shows what the reader asked for, not stdio's read-ahead.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    reader.Read(file.get(), sink);
    return source.delivered;
}

void ReadDataFile(PictureReader& reader, const char* name, ProbeSink& sink) {
    const std::string path = std::string(TESSARO_TEST_DATA) + "/" + name;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) throw std::runtime_error("missing test file " + path);
    reader.Read(file.get(), sink);
}

std::uint32_t RgbaAt(const ProbeSink& sink, std::uint32_t x, std::uint32_t y) {
    const std::vector<std::uint8_t> row = sink.RowBytes(y);
    const std::size_t i = std::size_t{x} * 4;
    // Four bytes per pixel: x = 1 needs a row of at least 8 bytes.
    if (i + 4 > row.size()) throw std::out_of_range("pixel not delivered");
    return (std::uint32_t{row[i]} << 24) | (std::uint32_t{row[i + 1]} << 16) |
           (std::uint32_t{row[i + 2]} << 8) | row[i + 3];
}

// Pixel (x, y) ends up at y * width + x. A row too short for the sink's width makes RgbaAt throw,
// so no partial picture is returned.
std::vector<std::uint32_t> AllPixels(const ProbeSink& sink) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t y = 0; y < sink.size.height; ++y)
        for (std::uint32_t x = 0; x < sink.size.width; ++x) out.push_back(RgbaAt(sink, x, y));
    return out;
}

}  // namespace tessaro::test
