#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "base/Paths.h"  // transitional: ForceHtmlExtension for the window
#include "engine/DocumentMode.h"
#include "engine/DocumentOpener.h"
#include "engine/GlyphRamp.h"
#include "engine/Raster.h"

namespace tessaro {

// Writes the whole document for picture (prologue, one line per pixel row, closing lines; CR LF
// after every line) to out and flushes it. Raises IoError at the first failing write; out keeps
// what it took before. The stream is neither opened nor closed here. `name`, when given, is the
// file the stream writes, named by the error.
void WriteHtmlDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       DocumentMode mode, const std::string& name = {});
// transitional: the window's radio index, as DocumentModeFromIndex reads it.
inline void WriteHtmlDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                              int modeIndex, const std::string& name = {}) {
    WriteHtmlDocument(out, picture, ramp, DocumentModeFromIndex(modeIndex), name);
}

// The save command from the file onwards. fileName is the name already given its ".html". Creates
// or replaces the file, writes the prologue, builds the ramp for mode, takes the picture from
// copyPicture, writes the rows and the closing lines, closes the file and hands its absolute path
// to opener. Any failure (IoError of a file step, ConversionError of copyPicture, the font's
// Error) stops the save where it happens: the file keeps the lines written so far and opener is
// not called. seed fixes the letters of Letters; without it every save draws new ones.
void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      DocumentOpener& opener, std::optional<std::uint64_t> seed = std::nullopt);
// transitional: the window's radio index, as DocumentModeFromIndex reads it.
inline void SaveAsciiGraphic(const std::string& fileName, int modeIndex,
                             const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                             DocumentOpener& opener,
                             std::optional<std::uint64_t> seed = std::nullopt) {
    SaveAsciiGraphic(fileName, DocumentModeFromIndex(modeIndex), copyPicture, glyphs, opener, seed);
}

}  // namespace tessaro
