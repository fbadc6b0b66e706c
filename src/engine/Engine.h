#pragma once
// The engine as its users see it: the picture raster, the document modes, the character ramps
// and the glyphs they are measured from, the document writers (HTML, text, ANSI), and the page
// as a reader sees it. The other engine headers are its insides.

#include "base/Error.h"
#include "base/Format.h"
#include "engine/AnsiDocument.h"
#include "engine/DocumentMode.h"
#include "engine/DocumentStream.h"
#include "engine/FontconfigGlyphSource.h"
#include "engine/GlyphCache.h"
#include "engine/GlyphRamp.h"
#include "engine/GlyphSource.h"
#include "engine/HtmlDocument.h"
#include "engine/PictureSize.h"
#include "engine/Raster.h"
#include "engine/ShownText.h"
#include "engine/TerminalRows.h"
#include "engine/TextDocument.h"
