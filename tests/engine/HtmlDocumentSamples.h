#pragma once

// Sample pictures, glyphs and the documents the engine writes for them: shared by the engine's
// document tests and the desktop save command's tests.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Documents.h"
#include "engine/Raster.h"
#include "engine/Ramps.h"

namespace tessaro::test {

inline const std::string kPrologue =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
    "\"http://www.w3.org/TR/html4/strict.dtd\">\r\n<html>\r\n<body>\r\n<pre>\r\n<code>\r\n";
inline const std::string kEpilogue = "</code>\r\n</pre>\r\n</body>\r\n</html>\r\n";

inline std::string Document(const std::vector<std::string>& rows) {
    std::string doc = kPrologue;
    for (const std::string& row : rows) doc += row + "\r\n";
    return doc + kEpilogue;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ramp's page for picture in mode, as the converter and the window write it.
inline void WriteRampPage(std::FILE* f, const Raster& picture, const GlyphRamp& ramp,
                          DocumentMode mode) {
    WriteHtml(f, RampCellLines(picture, ramp, IsColoured(mode)), HtmlPage());
}

// The ramp's page, read back through a temporary stream.
inline std::string WrittenDocument(const Raster& picture, const GlyphRamp& ramp,
                                   DocumentMode mode) {
    std::FILE* f = std::tmpfile();
    WriteRampPage(f, picture, ramp, mode);
    std::rewind(f);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

// Glyphs measuring '.' at 10, '<' at 30 and '#' at 50 pixels; every other character has no ink,
// so '~' holds slots 0 to 9.
inline FakeGlyphs SampleGlyphs() {
    return FakeGlyphs({{'.', {10}}, {'<', {30}}, {'#', {50}}}, FakeGlyph{});
}

// Row 0: white (slot 0), black, black. Row 1: grey 116 (slot 35), pure red (slot 32), grey 208
// (slot 12).
inline Raster SamplePicture() {
    Raster p(3, 2);
    p.Set(1, 0, kBlack);
    p.Set(2, 0, kBlack);
    p.Set(0, 1, MakePixel(116, 116, 116));
    p.Set(1, 1, MakePixel(255, 0, 0));
    p.Set(2, 1, MakePixel(208, 208, 208));
    return p;
}

inline const std::string kSampleBare = Document({"~##", "&lt;&lt;."});
inline const std::string kSampleTagged =
    Document({"<font color=\"#FFFFFF\">~</font><font color=\"#000000\">##</font>",
              "<font color=\"#747474\">&lt;</font><font color=\"#FF0000\">&lt;</font>"
              "<font color=\"#D0D0D0\">.</font>"});

inline GlyphRamp SampleRamp() {
    FakeGlyphs glyphs = SampleGlyphs();
    return BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
}

}  // namespace tessaro::test
