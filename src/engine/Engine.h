#pragma once
// The engine as its users see it: the picture raster, the document modes, the character ramps
// and the glyphs they are measured from (Ramps.h), the symbol styles (Symbols.h), the cell model
// and the document writers (HTML, text, ANSI), the page as a reader sees it and the window's save.
// The other engine headers are its insides. The base vocabulary (errors, Format) is not passed
// on: a user that raises or catches an Error includes base/Error.h itself.
// scripts/check-layers.py holds it to at most eight of the project's headers, counted through
// every include, and none of base/.

#include "engine/Cells.h"
#include "engine/Documents.h"
#include "engine/DocumentMode.h"
#include "engine/PictureSize.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "engine/Symbols.h"
