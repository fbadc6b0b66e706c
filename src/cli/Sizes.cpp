/*
 * Formats a byte count by dividing by 1024 until a fitting unit is reached.
 */
#include "cli/Sizes.h"

#include <cstdio>

namespace tessaro::cli {

std::string FormatSize(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // The bound is 9.95 because 9.96 with one decimal would print as "10.0"; it prints as "10".
    std::snprintf(text, sizeof text, value < 9.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

}  // namespace tessaro::cli
