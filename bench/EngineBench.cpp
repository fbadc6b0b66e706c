// Speed of the conversion engine on a picture where almost every pixel is its own run, the worst
// case for the coloured modes. Run from a Release build:
//   engine_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "PhotoLike.h"
#include "engine/Documents.h"
#include "engine/Ramps.h"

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

// Times `write(sink)` writing a whole document to /dev/null; its size is counted once outside
// the timing.
template <typename Write>
void TimeDocument(benchmark::State& state, Write write) {
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) write(sink);
    std::FILE* counter = std::tmpfile();
    write(counter);
    const auto bytes = static_cast<std::size_t>(std::ftell(counter));
    std::fclose(counter);
    std::fclose(sink);
    ReportPixels(state, bytes);
}

// The ramp's page: 2 coloured characters, 0 monochrome.
void WholeDocument(benchmark::State& state) {
    const DocumentMode mode = DocumentModeFromIndex(static_cast<int>(state.range(0)));
    const GlyphRamp& ramp = MeasuredRamp();
    TimeDocument(state, [&](std::FILE* out) {
        WriteHtml(out, RampCellLines(PhotoLike(), ramp, IsColoured(mode)), HtmlPage());
    });
}
BENCHMARK(WholeDocument)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// The ramp's document for a terminal, in each TerminalColours: 3 24-bit colour, 2 the
// 256-colour palette, 0 bare characters.
void AnsiDocument(benchmark::State& state) {
    const auto colours = static_cast<TerminalColours>(state.range(0));
    const GlyphRamp& ramp = MeasuredRamp();
    TimeDocument(state, [&](std::FILE* out) {
        WriteAnsi(out, RampCellLines(PhotoLike(), ramp, true), colours);
    });
}
BENCHMARK(AnsiDocument)->Arg(3)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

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
