#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/OutputPlan.h"
#include "cli/RunDescription.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// What conversions use beside the run's description: the process's streams, and the symbols of
// the symbol look, built once for the whole run.
struct RunResources {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::shared_ptr<const SymbolTable> symbols;  // nothing but for the symbol look
};

// Gives the ramp for the picture being converted; may wait for it to be built.
using RampGetter = std::function<const GlyphRamp&()>;

// Reads one picture ("-": standard input), scales it and writes its document to target, as `run`
// describes. A file appears under its final name only once complete. Returns the absolute path
// of the written file, or nothing for standard output. Throws the engine's and intake's errors
// unchanged.
std::optional<std::string> ConvertPicture(const std::string& input, const Target& target,
                                          const RampGetter& ramp, const RunDescription& run,
                                          const RunResources& resources);

}  // namespace tessaro::cli
