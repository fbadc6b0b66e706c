/*
 * Works out three lengths at which a copy of an ELF module is cut short, each with the fault text
 * expected, and writes such copies. CutsOf reads the headers from the bytes without loading the
 * module, and CopyCut then makes a file of the chosen length.
 */
#include "support/ModuleCuts.h"

#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessaro::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T>
T At(const std::string& bytes, std::uint64_t offset) {
    // Subtracting after the first comparison avoids the overflow that offset + sizeof(T) could
    // cause with a damaged header. The memcpy allows offsets that are not aligned for T.
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset)
        throw std::runtime_error("the module is shorter than its headers say");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::string Text(const char* fault, std::uint64_t end, std::uint64_t size) {
    return std::string(fault) + std::to_string(end) + ", the file has " + std::to_string(size);
}

}  // namespace

std::vector<ModuleCut> CutsOf(const std::string& module) {
    const std::string bytes = ReadAll(module);
    const auto header = At<ElfW(Ehdr)>(bytes, 0);
    const std::uint64_t tableEnd =
        header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    std::vector<ElfW(Phdr)> segments;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        segments.push_back(At<ElfW(Phdr)>(bytes, header.e_phoff + i * sizeof(ElfW(Phdr))));
    }
    // Halfway into the largest loadable segment (the code, many pages): the pages after the cut,
    // which the loader maps and relocates, are past the end of the file.
    std::uint64_t inSegment = 0, largest = 0;
    for (const auto& segment : segments) {
        // A segment at 0x1000 with 0x4000 bytes in the file is cut at 0x3000. Segments without
        // file bytes are never chosen.
        if (segment.p_type == PT_LOAD && segment.p_filesz > largest) {
            largest = segment.p_filesz;
            inSegment = segment.p_offset + segment.p_filesz / 2;
        }
    }
    // This also catches a module with no loadable segment, where the cut is still 0.
    if (inSegment <= tableEnd) throw std::runtime_error("no loadable segment past the headers");
    // The check names the first segment, in the table's order, that the cut leaves short.
    std::size_t first = 0;
    // The search needs no bound: the segment holding the cut ends after its own midpoint. The
    // index counts all table entries, not just loadable ones.
    while (segments[first].p_type != PT_LOAD ||
           segments[first].p_offset + segments[first].p_filesz <= inSegment) {
        ++first;
    }
    const std::uint64_t firstEnd = segments[first].p_offset + segments[first].p_filesz;
    // Going back half an entry leaves the last program header incomplete, 28 bytes short in a
    // 64-bit module.
    const std::uint64_t inTable = tableEnd - sizeof(ElfW(Phdr)) / 2;
    return {
        {"in the ELF header", sizeof(ElfW(Ehdr)) - 1,
         "file too short for an ELF header (" + std::to_string(sizeof(ElfW(Ehdr)) - 1) + " bytes)"},
        {"in the program headers", inTable,
         Text("cut short: the program headers end at byte ", tableEnd, inTable)},
        {"in a loadable segment", inSegment,
         Text(("cut short: loadable segment " + std::to_string(first) + " ends at byte ").c_str(),
              firstEnd, inSegment)},
    };
}

void CopyCut(const std::string& from, const std::string& to, std::uint64_t size) {
    const std::string bytes = ReadAll(from);
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(),
              static_cast<std::streamsize>(std::min<std::uint64_t>(size, bytes.size())));
    if (!out) throw std::runtime_error("cannot write " + to);
}

}  // namespace tessaro::test
