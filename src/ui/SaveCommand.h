#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "platform/DocumentOpener.h"

namespace tessaro {

// The main window's save command from the file onwards. fileName is the name already given its
// ".html". Creates or replaces the file, writes the prologue, builds the ramp for mode, takes the
// picture from copyPicture, writes the rows and the closing lines, closes the file and hands its
// absolute path to opener. Any failure (IoError of a file step, ConversionError of copyPicture,
// the font's Error) stops the save where it happens: the file keeps the lines written so far and
// opener is not called. seed fixes the letters of the Letters mode; without it every save draws new
// ones. Toolkit-free, so the converter's tests can hold their documents against it.
void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      DocumentOpener& opener, std::optional<std::uint64_t> seed = std::nullopt);

}  // namespace tessaro
