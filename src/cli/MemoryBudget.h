#pragma once

#include <cstdint>
#include <optional>

namespace tessaro::cli {

// How many pictures may be converted at once: each may use up to `perPicture` bytes of working
// memory, and together they must fit into `available`; at least one, at most `requested`.
// Nothing known about the machine (`available` empty) leaves `requested` as it is.
unsigned JobsWithinMemory(unsigned requested, std::uint64_t perPicture,
                          std::optional<std::uint64_t> available);

// The kernel's estimate of the memory that can be taken without swapping (MemAvailable in
// /proc/meminfo, or another file of that form); nothing when it cannot be read.
std::optional<std::uint64_t> AvailableMemory(const char* meminfo = "/proc/meminfo");

}  // namespace tessaro::cli
