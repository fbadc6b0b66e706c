#pragma once
// The engine as its users see it: the picture raster, the document modes, the character ramps
// and the glyphs they are measured from, the document writers (HTML, text, ANSI), and the page
// as a reader sees it; and the symbol styles: symbol sets and their shapes, the matching of a
// sub-sampled picture to styled cells, dithering, palettes and the styled documents. The other
// engine headers are its insides. The base vocabulary (errors, Format) is not passed on: a user
// that raises or catches an Error includes base/Error.h itself.

#include "engine/CellGlyphCache.h"
#include "engine/CellGlyphSource.h"
#include "engine/CellGrid.h"
#include "engine/Dither.h"
#include "engine/DocumentMode.h"
#include "engine/DocumentStream.h"
#include "engine/FontconfigGlyphSource.h"
#include "engine/GlyphCache.h"
#include "engine/GlyphRamp.h"
#include "engine/GlyphSource.h"
#include "engine/HtmlDocument.h"
#include "engine/Palette.h"
#include "engine/PictureSize.h"
#include "engine/RampCells.h"
#include "engine/Raster.h"
#include "engine/SaveCommand.h"
#include "engine/ShownText.h"
#include "engine/StyledDocument.h"
#include "engine/SubsampleGrid.h"
#include "engine/SymbolMatcher.h"
#include "engine/SymbolSet.h"
#include "engine/SymbolStyle.h"
#include "engine/TerminalDocument.h"
#include "engine/TerminalRows.h"
