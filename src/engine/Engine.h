#pragma once
// The engine as its users see it: the picture raster, the document modes, the character ramps
// and the glyphs they are measured from, the document writers (HTML, text, ANSI), and the page
// as a reader sees it; and the symbol styles: symbol sets and their shapes, the matching of a
// sub-sampled picture to styled cells, dithering, palettes and the styled documents. The other
// engine headers are its insides. The base vocabulary (errors, Format) is not passed on: a user
// that raises or catches an Error includes base/Error.h itself.

#include "engine/Cells.h"
#include "engine/Documents.h"
#include "engine/symbols/CellGlyphCache.h"
#include "engine/symbols/CellGlyphSource.h"
#include "engine/symbols/Dither.h"
#include "engine/DocumentMode.h"
#include "engine/ramp/FontconfigGlyphSource.h"
#include "engine/GlyphCache.h"
#include "engine/ramp/GlyphRamp.h"
#include "engine/ramp/GlyphSource.h"
#include "engine/Palette.h"
#include "engine/PictureSize.h"
#include "engine/ramp/RampCells.h"
#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "engine/symbols/SymbolMatcher.h"
#include "engine/symbols/SymbolSet.h"
#include "engine/symbols/SymbolStyle.h"
