#pragma once

#include <cstdint>
#include <string>

namespace tessaro::cli {

// A byte count as people read it: "512 bytes", "1.5 KiB", "256 MiB", "2.0 GiB" (binary units;
// one decimal below ten, whole numbers above).
std::string FormatSize(std::uint64_t bytes);

}  // namespace tessaro::cli
