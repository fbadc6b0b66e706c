// Speed of the conversion engine on a picture where almost every pixel is its own run, the worst
// case for the coloured modes. Run from a Release build:
//   engine_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "PhotoLike.h"
#include "engine/Ramps.h"
#include "engine/documents/HtmlDocument.h"
#include "engine/documents/HtmlRowEncoder.h"
#include "engine/documents/TerminalRows.h"

namespace tessaro {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 562;

const Raster& PhotoLike() {
    static const Raster picture = bench::PhotoLikeRaster(kWidth, kHeight);
    return picture;
}

using bench::MeasuredRamp;

void ReportPixels(benchmark::State& state, std::size_t bytesPerPass) {
    const auto pixels = static_cast<double>(kWidth) * kHeight;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pixels));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerPass));
    state.counters["ns_per_pixel"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times one encoder over every row of the picture; `encode(y, line)` appends row y.
template <typename Encode>
void TimeRows(benchmark::State& state, Encode encode) {
    std::string line;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int y = 0; y < kHeight; ++y) {
            line.clear();
            encode(y, line);
            bytes += line.size();
        }
        benchmark::DoNotOptimize(line.data());
    }
    ReportPixels(state, bytes);
}

void EncodeRows(benchmark::State& state) {
    const DocumentMode mode = DocumentModeFromIndex(static_cast<int>(state.range(0)));
    const HtmlRamp ramp(MeasuredRamp());
    TimeRows(state, [&](int y, std::string& line) { EncodeHtmlRow(PhotoLike(), y, ramp, mode, line); });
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
    const TerminalRamp ramp(MeasuredRamp());
    TimeRows(state,
             [&](int y, std::string& line) { EncodeAnsiRow(PhotoLike(), y, ramp, colours, line); });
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
