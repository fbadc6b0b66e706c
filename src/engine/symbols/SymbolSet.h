#pragma once
// The symbol sets themselves are public (engine/Symbols.h); these are the shapes behind them.

#include <vector>

#include "engine/Symbols.h"

namespace tessaro {

// The ink of a geometric shape on kSymbolGrid, whose size each of the sets' grids divides:
// - a filled part inks each sub-sample by the share of it that it covers, so a shape whose edges
//   fall between sub-samples (every shape of a symbol set) inks whole sub-samples only;
// - a dot inks the middle half of its part across, in the sub-sample row at the middle of its
//   part down: the core of the round dot a font draws, which is where a cell must hold the dot's
//   colour.
SubsampleInk InkOf(const SymbolParts& shape);

// The sub-samples a symbol inks at least half.
CoverageMask MaskOf(const SubsampleInk& ink);

// The symbols of one geometric set (not ascii), from its geometry (the symbols' geometry in
// engine/Symbols.h), in its order.
std::vector<Symbol> GeometricSymbols(SymbolSetName set);

}  // namespace tessaro
