/*
 * Limits parallel conversions by free memory, which is read from a meminfo file.
 */
#include "cli/MemoryBudget.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tessaro::cli {

unsigned JobsWithinMemory(unsigned requested, std::uint64_t perPicture,
                          std::optional<std::uint64_t> available) {
    if (!available || perPicture == 0) return std::max(requested, 1u);
    // With 1000 MiB available and 256 MiB a picture, 3 fit, so 8 requested jobs become 3. The
    // floor of 1 lets a picture run even when none fits.
    const std::uint64_t fitting = std::max<std::uint64_t>(*available / perPicture, 1);
    return static_cast<unsigned>(std::min<std::uint64_t>(std::max(requested, 1u), fitting));
}

std::optional<std::uint64_t> AvailableMemory(const char* meminfo) {
    std::ifstream in(meminfo);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("MemAvailable:")) continue;
        char* end = nullptr;
        // 13 is the length of "MemAvailable:"; the number after it is in KiB.
        const unsigned long long kib = std::strtoull(line.c_str() + 13, &end, 10);
        if (end == line.c_str() + 13) return std::nullopt;
        return static_cast<std::uint64_t>(kib) * 1024;
    }
    return std::nullopt;
}

}  // namespace tessaro::cli
