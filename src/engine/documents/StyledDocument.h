#pragma once

#include <cstdio>
#include <string>

#include "engine/Palette.h"
#include "engine/Symbols.h"
#include "engine/documents/CellGrid.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {

// The documents of a styled picture (a CellGrid). Every one is UTF-8, one line per grid line.
// Each writer raises IoError at the first failing write (naming `name` when given) and
// ResourceError when memory runs out; out keeps what it took before, and is flushed at the end.

// Bare symbols, each line ended by LF.
void WriteStyledText(std::FILE* out, const CellGrid& grid, const std::string& name = {});

// For a terminal, each line ended by LF. Every run of cells with the same colours opens with one
// SGR sequence setting its foreground (38) and background (48) as `palette` says (Full: 24-bit;
// Xterm256: 38;5/48;5 with the palette entry of the colour; Basic16: 30–37/90–97 and
// 40–47/100–107); a colour the run leaves unset where the run before set one goes back to the
// terminal's (39, 49). A line that set any colour ends with the reset ESC[0m. A grid without
// colours gives what WriteStyledText gives.
void WriteStyledAnsi(std::FILE* out, const CellGrid& grid, Palette palette,
                     const std::string& name = {});

// What a styled page needs to know beyond its cells: which symbol sets it shows (its font stack
// names a font that has each) and what lies behind them (the page's own colours).
struct StyledPage {
    SymbolSets sets;
    Backdrop backdrop = Backdrop::Light;
};

// The HTML page, in the seed page's frame (CR LF after every line) with a head that declares
// UTF-8 and fixes the character cell so that block symbols tile without gaps. Each run of cells
// with the same colours is one <span> with its color and background-color; cells without colours
// are bare text. The characters &<>"' are written as entities.
void WriteStyledHtml(std::FILE* out, const CellGrid& grid, const StyledPage& page,
                     const std::string& name = {});

// The same page as bytes in memory (the preview's "Copy as HTML"). Raises ResourceError when
// memory runs out.
std::string StyledHtmlBytes(const CellGrid& grid, const StyledPage& page);

// The CSS font families the page names, in order, for the sets it shows.
std::string FontStackFor(SymbolSets sets);

}  // namespace tessaro
