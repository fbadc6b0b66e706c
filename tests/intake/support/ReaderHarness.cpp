#include "support/ReaderHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/Fixtures.h"

namespace tessaro::test {

void CollectingSink::Begin(ImageSize s) {
    ++beginCalls;
    RequirePictureWithinCap(s);
    size = s;
    rows.assign(s.height, {});
}

void CollectingSink::Row(std::uint32_t y, const std::uint8_t* rgba) {
    EXPECT_EQ(beginCalls, 1) << "row before Begin";
    EXPECT_LT(y, size.height);
    EXPECT_TRUE(wants(y)) << "row " << y << " delivered although not wanted";
    if (!rowsSeen.empty()) {
        EXPECT_GT(y, rowsSeen.back()) << "rows out of order";
    }
    rowsSeen.push_back(y);
    if (y < size.height) rows[y].assign(rgba, rgba + std::size_t{size.width} * 4);
}

void ReadBytes(PictureReader& reader, const std::vector<std::uint8_t>& bytes,
               CollectingSink& sink) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) throw std::runtime_error("no temporary file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("temporary file not written");
    std::rewind(file.get());
    reader.Read(file.get(), sink);
}

void ReadDataFile(PictureReader& reader, const char* name, CollectingSink& sink) {
    const std::string path = std::string(TESSARO_TEST_DATA) + "/" + name;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) throw std::runtime_error("missing test file " + path);
    reader.Read(file.get(), sink);
}

std::uint32_t RgbaAt(const CollectingSink& sink, std::uint32_t x, std::uint32_t y) {
    const auto& row = sink.rows.at(y);
    const std::size_t i = std::size_t{x} * 4;
    if (i + 4 > row.size()) throw std::out_of_range("pixel not delivered");
    return (std::uint32_t{row[i]} << 24) | (std::uint32_t{row[i + 1]} << 16) |
           (std::uint32_t{row[i + 2]} << 8) | row[i + 3];
}

std::vector<std::uint32_t> AllPixels(const CollectingSink& sink) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t y = 0; y < sink.size.height; ++y)
        for (std::uint32_t x = 0; x < sink.size.width; ++x) out.push_back(RgbaAt(sink, x, y));
    return out;
}

}  // namespace tessaro::test
