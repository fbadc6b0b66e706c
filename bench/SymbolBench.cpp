// Speed of matching sub-samples to symbols, in ns per cell, for the symbol sets alone and
// together: the part of a symbol style that the picture's decoding does not cover. The grid is
// a 6000 × 4000 photo's at 160 columns and cell aspect 0.5. Run from a Release build:
//   engine_bench --benchmark_filter=MatchSymbols --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <memory>

#include "PhotoLike.h"

namespace tessaro {
namespace {

constexpr int kColumns = 160;
constexpr int kLines = 53;

const Raster& Subsamples() {
    static const Raster picture =
        bench::PhotoLikeRaster(kColumns * kSymbolGrid.x, kLines * kSymbolGrid.y);
    return picture;
}

struct Case {
    SymbolSets sets;
    bool monochrome;
};

Case CaseOf(std::int64_t index) {
    using enum SymbolSetName;
    switch (index) {
        case 0:
            return {{Block, Quad}, false};
        case 1:
            return {{Block, Quad, Sextant, Braille}, false};
        case 2:
            return {{Ascii, Block, Quad, Sextant, Braille}, false};
        default:
            return {{Block, Quad, Sextant, Braille}, true};
    }
}

// Arg: 0 block+quad, 1 the four geometric sets, 2 all five sets, 3 the four in tone alone.
void MatchSymbolsPerCell(benchmark::State& state) {
    const Case c = CaseOf(state.range(0));
    FontconfigCellGlyphSource glyphs;
    const SymbolTable table = BuildSymbolTable(c.sets, &glyphs);
    SymbolStyle style;
    style.monochrome = c.monochrome;
    for (auto _ : state) {
        CellGrid cells = MatchSymbols(Subsamples(), table, style);
        benchmark::DoNotOptimize(cells.Line(0));
    }
    const double cellsPerPass = static_cast<double>(kColumns) * kLines;
    state.counters["symbols"] = static_cast<double>(table.symbols.size());
    state.counters["ns_per_cell"] =
        benchmark::Counter(cellsPerPass * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(MatchSymbolsPerCell)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaro
