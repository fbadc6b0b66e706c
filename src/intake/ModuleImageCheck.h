#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/Descriptor.h"

namespace tessaro {

// The dynamic loader maps a shared object's loadable segments straight from its file and
// touches them as it relocates: a segment that ends past the end of the file (a module cut
// short by a full disk or a broken copy) is a bus error that ends the whole process, not a
// failed load. So each module's ELF headers are checked against its file's size before the
// loader sees it, from a few hundred bytes of the file.

// The ELF identity of the machine a module must be built for.
struct ElfMachine {
    unsigned char elfClass;   // ELFCLASS64 or ELFCLASS32
    unsigned char byteOrder;  // ELFDATA2LSB or ELFDATA2MSB
    std::uint16_t machine;    // EM_X86_64, EM_AARCH64, ...
};

// The identity of the running program, as its own ELF header gives it.
ElfMachine ThisMachine();

// Fills `into` from `offset` in the file; false when the file cannot give those bytes.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::byte> into)>;

// Why a file of `fileSize` bytes, read through `read`, is not a shared object the loader can map
// for `machine` without reading past its end; empty when it is one. Only the native ELF class
// is understood (ELF64 on a 64-bit build). The words are the loader's kind ("not an ELF file").
std::string ModuleImageFault(std::uint64_t fileSize, const ReadAt& read, const ElfMachine& machine);

// Opens the module at `path` into `out`: a regular file (a symbolic link is followed: what is
// checked and then loaded is the file the descriptor holds, wherever the name led) that passes
// ModuleImageFault for this machine. Else why not, as "<path>: <reason>", worded as the loader
// words its own failures; `out` is then left closed.
std::string OpenModuleFile(const std::string& path, Descriptor& out);

}  // namespace tessaro
