#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/Options.h"
#include "cli/OutputPlan.h"
#include "cli/Presentation.h"
#include "cli/StylePlan.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// What every conversion of a run shares.
struct ConversionSettings {
    Presentation presentation;  // format, colours and the raster's shape
    DocumentMode mode = DocumentMode::Letters;
    StylePlan style;                                 // ramp documents, ramp cells or symbols
    std::shared_ptr<const SymbolTable> symbolTable;  // the symbols of a symbol style
    // Of the ramps; symbols always take areas, exact ones with Sampling::Area.
    Sampling sampling = Sampling::Centre;
    std::string stdinType;  // the kind of the picture on standard input
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::uint64_t stdinLimit = kDefaultStdinLimit;
    DecodeBudget budget;  // for each picture
};

// Gives the ramp for the picture being converted; may wait for it to be built.
using RampGetter = std::function<const GlyphRamp&()>;

// Reads one picture ("-": standard input), scales it and writes its document to target. A file
// appears under its final name only once complete. Returns the absolute path of the written
// file, or nothing for standard output. Throws the engine's and intake's errors unchanged.
std::optional<std::string> ConvertPicture(const std::string& input, const Target& target,
                                          const RampGetter& ramp, const ConversionSettings& s);

}  // namespace tessaro::cli
