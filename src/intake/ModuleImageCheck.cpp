/*
 * Tests whether a file is an ELF shared object for the running program's machine with its loadable
 * segments wholly inside the file, and hands out the open descriptor if so. OpenModuleFile opens
 * the path and passes the file's size and a pread-based reader to ModuleImageFault, which checks
 * the header, then the extent of the program header table, then each loadable segment. Each step
 * relies on the one before it. Faults travel as text, and an empty string means none was found.
 */
#include "intake/ModuleImageCheck.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/Format.h"

// Put by the linker at the running program's own ELF header.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace tessaro {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// pread may deliver fewer bytes than asked, so the loop goes on until the span is full and retries
// after a signal. Reaching the end of the file early counts as failure.
bool ReadFully(int fd, std::uint64_t offset, std::span<std::byte> into) {
    while (!into.empty()) {
        const ssize_t got = ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into = into.subspan(static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The %llu format needs exactly unsigned long long, while std::uint64_t may be unsigned long.
unsigned long long Ull(std::uint64_t value) {
    return value;
}

// Whether bytes [offset, offset + size) lie inside a file of fileSize bytes, without overflow.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    // The subtraction cannot wrap once the first test holds. In a file of 100 bytes, offset 90
    // with size 20 fails because 20 exceeds 10, while offset 100 with size 0 passes.
    return offset <= fileSize && size <= fileSize - offset;
}

// Used for the messages: a sum that would wrap is pinned to the largest value, so a huge range is
// not reported with a small end.
std::uint64_t SaturatedEnd(std::uint64_t offset, std::uint64_t size) {
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return size > most - offset ? most : offset + size;
}

std::string HeaderFault(const Header& header, std::uint64_t fileSize, const ElfMachine& machine) {
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
    // Class and byte order come before the wider fields, which are read in this program's own
    // layout and mean nothing in another.
    if (header.e_ident[EI_CLASS] != machine.elfClass ||
        header.e_ident[EI_DATA] != machine.byteOrder || header.e_machine != machine.machine)
        return "an ELF file for another machine";
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return "an ELF file of an unknown version";
    if (header.e_type != ET_DYN) return "not a shared object";
    // The table is later read straight into an array of ProgramHeader, so the entry sizes must
    // agree.
    if (header.e_phentsize != sizeof(ProgramHeader)) return "program headers of an unexpected size";
    // PN_XNUM moves the count into the first section header; no module has that many.
    if (header.e_phnum == 0 || header.e_phnum == PN_XNUM) return "no loadable segment";
    // Ten entries of 56 bytes make 560, so a table at offset 64 ends at byte 624.
    const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    if (!Inside(header.e_phoff, tableSize, fileSize))
        return Format("cut short: the program headers end at byte %llu, the file has %llu",
                      Ull(SaturatedEnd(header.e_phoff, tableSize)), Ull(fileSize));
    return {};
}

std::string SegmentsFault(const std::vector<ProgramHeader>& table, std::uint64_t fileSize) {
    bool anyLoaded = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ProgramHeader& segment = table[i];
        if (segment.p_type != PT_LOAD) continue;
        anyLoaded = true;
        // p_filesz is the part stored in the file; memory beyond it is zero-filled by the loader
        // and needs no bytes here.
        if (!Inside(segment.p_offset, segment.p_filesz, fileSize))
            return Format("cut short: loadable segment %zu ends at byte %llu, the file has %llu", i,
                          Ull(SaturatedEnd(segment.p_offset, segment.p_filesz)), Ull(fileSize));
    }
    return anyLoaded ? std::string() : "no loadable segment";
}

}  // namespace

ElfMachine ThisMachine() {
    return {__ehdr_start.e_ident[EI_CLASS], __ehdr_start.e_ident[EI_DATA], __ehdr_start.e_machine};
}

std::string ModuleImageFault(std::uint64_t fileSize, const ReadAt& read,
                             const ElfMachine& machine) {
    Header header{};
    // The size is tested first so that a short file gets its own message instead of a failed read.
    if (fileSize < sizeof header)
        return Format("file too short for an ELF header (%llu bytes)", Ull(fileSize));
    if (!read(0, std::as_writable_bytes(std::span(&header, 1)))) return "cannot be read";
    if (std::string fault = HeaderFault(header, fileSize, machine); !fault.empty()) return fault;
    // HeaderFault found the table inside the file, so the file's size bounds this allocation.
    std::vector<ProgramHeader> table(header.e_phnum);
    if (!read(header.e_phoff, std::as_writable_bytes(std::span(table)))) return "cannot be read";
    return SegmentsFault(table, fileSize);
}

std::string OpenModuleFile(const std::string& path, Descriptor& out) {
    // O_NONBLOCK: a FIFO in the module's place must not make open() wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        // errno is saved before the text is built, since string allocation may change it.
        const int error = errno;
        return path + ": cannot open shared object file: " + SystemMessage(error);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        const int error = errno;
        return path + ": " + SystemMessage(error);
    }
    // st_size gives a dependable content length for regular files, and the checks below rest on
    // it.
    if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
    // The lambda holds just the descriptor's number, so it must not be used after file is closed
    // or moved from.
    const ReadAt read = [fd = file.get()](std::uint64_t offset, std::span<std::byte> into) {
        return ReadFully(fd, offset, into);
    };
    const std::string fault =
        ModuleImageFault(static_cast<std::uint64_t>(info.st_size), read, ThisMachine());
    if (!fault.empty()) return path + ": " + fault;
    // Reached only without a fault; each earlier return leaves out as the caller passed it.
    out = std::move(file);
    return {};
}

}  // namespace tessaro
