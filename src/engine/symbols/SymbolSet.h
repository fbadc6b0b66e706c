#pragma once
// The symbol sets themselves are public (engine/Symbols.h); these are the shapes behind them.

#include <vector>

#include "engine/Symbols.h"

namespace tessaro {

// The computed shapes of one geometric set (not ascii).
std::vector<Symbol> GeometricSymbols(SymbolSetName set);

}  // namespace tessaro
