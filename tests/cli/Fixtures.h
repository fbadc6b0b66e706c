#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro::cli::test {

struct Rgba {
    std::uint8_t r, g, b, a;
};
using PixelFn = std::function<Rgba(int x, int y)>;

// Smooth gradients crossed by flat bands (runs of equal pixels) and a half-transparent corner, so
// scaling, run grouping and laying over white all show in a small document.
Rgba PhotoLike(int x, int y);

void WritePng(const std::string& path, int width, int height, const PixelFn& pixel);
// Baseline JPEG with the usual 2x2 chroma subsampling; alpha is ignored.
void WriteJpeg(const std::string& path, int width, int height, const PixelFn& pixel);
// 24-bit bottom-up BMP; alpha is ignored.
void WriteBmp(const std::string& path, int width, int height, const PixelFn& pixel);

using tessaro::test::FilesIn;
using tessaro::test::ReadFile;
using tessaro::test::TempDir;
using tessaro::test::WriteFile;

// A command line's words, split at spaces, as a shell would split a line without quotes.
inline std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace tessaro::cli::test
