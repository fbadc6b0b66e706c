// Feeds arbitrary bytes, as a module's file, to the check that runs before the dynamic loader:
// it may refuse them, never crash, and never ask for a byte outside the file.
#include <cstdint>
#include <cstring>
#include <span>

#include "intake/ModuleImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tessaro::ReadAt read = [data, size](std::uint64_t offset, std::span<std::byte> into) {
        if (offset > size || into.size() > size - offset) __builtin_trap();
        if (!into.empty()) std::memcpy(into.data(), data + offset, into.size());
        return true;
    };
    (void)tessaro::ModuleImageFault(size, read, tessaro::ThisMachine());
    return 0;
}
