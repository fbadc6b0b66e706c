#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/Conversion.h"
#include "cli/OutputPlan.h"
#include "cli/PictureRamps.h"
#include "cli/Reporter.h"
#include "cli/RunDescription.h"
#include "platform/DocumentOpener.h"

namespace tessaro::cli {

struct BatchResult {
    std::size_t converted = 0;
    std::size_t failed = 0;
    std::size_t warned = 0;  // converted, but short of what was asked (a page without its font)
};

// Converts every input of the run on up to `jobs` threads, each picking the next unconverted
// input, so one slow picture never holds up the others. A failed picture is reported as
// "input: message" and the rest go on. Every written file is handed to opener (when not null),
// one call at a time.
BatchResult RunBatch(const RunDescription& run, const std::vector<Target>& targets,
                     const PictureRamps& ramps, const RunResources& resources, unsigned jobs,
                     Reporter& reporter, DocumentOpener* opener);

// The text reported for an exception escaping one conversion.
std::string MessageOf(const std::exception_ptr& error);

}  // namespace tessaro::cli
