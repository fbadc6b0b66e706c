#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/DocumentMode.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"

namespace tessaro {

// The main window's save command from the file onwards. fileName is the name already given its
// ".html". Creates or replaces the file, writes the prologue, builds the ramp for mode, takes the
// picture from copyPicture, writes the rows and the closing lines, closes the file and hands its
// absolute path to openDocument (the window shows it with the desktop's opener). Any failure
// (IoError of a file step, ConversionError of copyPicture, the font's Error) stops the save where
// it happens: the file keeps the lines written so far and openDocument is not called. letterSeed
// fixes the letters of the Letters mode; without it every save draws new ones. It lives in the
// engine, not with the windows, so the converter's tests hold their documents against it in every
// build.
void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      const std::function<void(const std::string&)>& openDocument,
                      std::optional<std::uint64_t> letterSeed = std::nullopt);

}  // namespace tessaro
