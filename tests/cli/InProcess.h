#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/Run.h"

namespace tessaro::cli::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// How the in-process run is connected; every field has a neutral default.
struct Connections {
    std::string in = {};            // what standard input holds
    std::FILE* inStream = nullptr;  // replaces it (a picture file opened for reading, say)
    DocumentOpener* opener = nullptr;
    std::FILE* out = nullptr;       // replaces the captured standard output (a device, say)
    bool errIsTerminal = false;     // stderr taken for a terminal 40 columns wide
    GlyphSource* glyphs = nullptr;  // nullptr: the system's Courier
    bool utf8Locale = true;         // the locale's character set is UTF-8
    // Answers the background question; nothing: the converter has no terminal to ask.
    std::function<std::optional<Backdrop>()> askBackground = {};
    // The text font styled pages embed; empty: the one fontconfig chooses.
    std::function<TextFontFile()> textFont = {};
    std::string pageFontCacheFolder = {};  // "": no cache
};

// Runs the converter inside the test process with captured streams.
RunResult RunInProcess(const std::vector<std::string>& args, const Connections& with = {});

// Collects what would have been opened on the desktop.
class RecordingOpener : public DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override { opened.push_back(pathOrUrl); }
    std::vector<std::string> opened;
};

}  // namespace tessaro::cli::test
