// Speed of the conversion engine on a picture where almost every pixel is its own run, the worst
// case for the coloured modes. Run from a Release build:
//   engine_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/FontconfigGlyphSource.h"
#include "engine/GlyphRamp.h"
#include "engine/HtmlDocument.h"
#include "engine/RowEncoder.h"
#include "engine/TerminalRows.h"

namespace tessaro {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 562;

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// Smooth gradients with a little noise on every channel.
const Raster& PhotoLike() {
    static const Raster picture = [] {
        Raster r(kWidth, kHeight);
        std::uint32_t state = 12345;
        auto noise = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<double>(state >> 29) - 3.5;
        };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double red = 128 + 110 * std::sin(x / 97.0) * std::cos(y / 131.0);
                const double green = 255.0 * x / kWidth * 0.7 + 40 * std::sin(y / 23.0);
                const double blue = 255.0 * y / kHeight;
                r.Set(x, y,
                      MakePixel(Channel(red + noise()), Channel(green + noise()),
                                Channel(blue + noise())));
            }
        }
        return r;
    }();
    return picture;
}

const GlyphRamp& MeasuredRamp() {
    static const GlyphRamp ramp = [] {
        FontconfigGlyphSource glyphs;
        return BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
    }();
    return ramp;
}

void ReportPixels(benchmark::State& state, std::size_t bytesPerPass) {
    const auto pixels = static_cast<double>(kWidth) * kHeight;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pixels));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerPass));
    state.counters["ns_per_pixel"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EncodeRows(benchmark::State& state) {
    const DocumentMode mode = DocumentModeFromIndex(static_cast<int>(state.range(0)));
    const Raster& picture = PhotoLike();
    const EncodedRamp ramp(MeasuredRamp());
    std::string line;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int y = 0; y < kHeight; ++y) {
            line.clear();
            EncodeRow(picture, y, ramp, mode, line);
            bytes += line.size();
        }
        benchmark::DoNotOptimize(line.data());
    }
    ReportPixels(state, bytes);
}
BENCHMARK(EncodeRows)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void WholeDocument(benchmark::State& state) {
    const DocumentMode mode = DocumentModeFromIndex(static_cast<int>(state.range(0)));
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) WriteHtmlDocument(sink, PhotoLike(), MeasuredRamp(), mode);
    // The document's size, counted once outside the timing.
    std::FILE* counter = std::tmpfile();
    WriteHtmlDocument(counter, PhotoLike(), MeasuredRamp(), mode);
    const auto bytes = static_cast<std::size_t>(std::ftell(counter));
    std::fclose(counter);
    std::fclose(sink);
    ReportPixels(state, bytes);
}
BENCHMARK(WholeDocument)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// Rows for a terminal: 0 bare characters, 1 the 256-colour palette, 2 24-bit colour.
void EncodeAnsiRows(benchmark::State& state) {
    const auto colours = static_cast<TerminalColours>(state.range(0));
    const Raster& picture = PhotoLike();
    const TerminalRamp ramp(MeasuredRamp());
    std::string line;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int y = 0; y < kHeight; ++y) {
            line.clear();
            EncodeAnsiRow(picture, y, ramp, colours, line);
            bytes += line.size();
        }
        benchmark::DoNotOptimize(line.data());
    }
    ReportPixels(state, bytes);
}
BENCHMARK(EncodeAnsiRows)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Measuring all 95 glyphs with the installed font, as every save in modes 0 and 2 does.
void MeasureRamp(benchmark::State& state) {
    FontconfigGlyphSource glyphs;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGlyphRamp(DocumentMode::Characters, glyphs, 0));
}
BENCHMARK(MeasureRamp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessaro

BENCHMARK_MAIN();
