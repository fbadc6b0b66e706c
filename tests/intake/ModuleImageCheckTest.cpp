// A module's file is checked before the dynamic loader maps it: the loader would end the process
// with a bus error on a segment past the end of the file, so the check must refuse every such
// file, and only read what lies inside it.
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "intake/ModuleImageCheck.h"

namespace tessaro {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// A shared object of this machine in 0x400 bytes: its header, three program headers (code, data,
// the dynamic section within the data), and the segments' bytes.
struct Image {
    // Fields that the constructor leaves alone stay zero, among them the section header offset and
    // count.
    Header header{};
    ProgramHeader table[3]{};
    // The length of the file, kept apart from what the headers claim. A case can cut the file by
    // lowering this alone, and the headers then promise more than is there.
    std::uint64_t size = 0x400;

    // Builds an image the check accepts, so that a case needs to spoil only what it is about.
    // Class, byte order and machine come from ThisMachine() rather than constants, which lets the
    // same cases run on any build.
    Image() {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        const ElfMachine machine = ThisMachine();
        header.e_ident[EI_CLASS] = machine.elfClass;
        header.e_ident[EI_DATA] = machine.byteOrder;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_machine = machine.machine;
        header.e_version = EV_CURRENT;
        header.e_type = ET_DYN;
        header.e_phoff = sizeof(Header);
        header.e_phentsize = sizeof(ProgramHeader);
        header.e_phnum = 3;
        table[0] = Segment(PT_LOAD, 0, 0x200);
        // Ends at 0x200 + 0x200 = 0x400, exactly the file's size. One byte more in the segment or
        // one less in the file is therefore already a fault.
        table[1] = Segment(PT_LOAD, 0x200, 0x200);
        table[2] = Segment(PT_DYNAMIC, 0x300, 0x100);
    }

    // The size in memory equals the size in the file, so there is no zero-filled tail. Addresses,
    // flags and alignment stay zero.
    static ProgramHeader Segment(std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
        ProgramHeader segment{};
        segment.p_type = type;
        segment.p_offset = offset;
        segment.p_filesz = size;
        segment.p_memsz = size;
        return segment;
    }

    // Lays the header at 0 and the table at e_phoff, each clipped to the file's size, with zeros
    // elsewhere. A size of a header and two program headers thus drops the third entry. All three
    // entries are written whatever e_phnum says.
    std::vector<std::byte> Bytes() const {
        std::vector<std::byte> bytes(size);
        if (size == 0) return bytes;  // memcpy may not be handed the null of an empty vector
        std::memcpy(bytes.data(), &header, std::min<std::size_t>(sizeof header, size));
        // An offset at or past the end writes no table. The test also keeps the subtraction below
        // from wrapping, which matters for the case that puts e_phoff near the top of its range.
        if (header.e_phoff < size)
            std::memcpy(bytes.data() + header.e_phoff, table,
                        std::min<std::size_t>(sizeof table, size - header.e_phoff));
        return bytes;
    }
};

// Checks the image as a file of its size; a read of anything outside the file fails the test.
std::string Check(const Image& image) {
    const std::vector<std::byte> file = image.Bytes();
    const ReadAt read = [&file](std::uint64_t offset, std::span<std::byte> into) {
        // The offset is compared first, so the subtraction cannot wrap. Written as offset +
        // into.size(), a read near the top of 64 bits could wrap to a small number and pass as
        // inside the file.
        if (offset > file.size() || into.size() > file.size() - offset) {
            ADD_FAILURE() << "read of " << into.size() << " bytes at " << offset
                          << " outside a file of " << file.size();
            return false;
        }
        std::memcpy(into.data(), file.data() + offset, into.size());
        return true;
    };
    return ModuleImageFault(image.size, read, ThisMachine());
}

// Spoils one aspect of a sound image per case and compares the whole text, so the segment's index,
// its end and the file's size are all pinned. Where several segments are cut, the first is
// expected: a file of 0x1ff bytes cuts both loadable ones, and the text names segment 0.
TEST(ModuleImageCheck, RefusesWhatTheLoaderCouldNotMapWhole) {
    // Serves to build ends that do not fit in 64 bits. A segment at 0x200 of kMost - 0x100 bytes
    // would end at 0xff after wrapping, which looks well inside the file; the expected text gives
    // kMost as the end instead.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    // Each change edits the image in place before its bytes are made. The cases that flip class or
    // byte order with ^= 3 turn 1 into 2 and 2 into 1, so the image claims the other valid value
    // and not a meaningless one.
    const struct {
        const char* what;
        std::function<void(Image&)> change;
        std::string fault;
    } cases[] = {
        {"a whole shared object, its data ending at the end of the file", [](Image&) {}, ""},
        {"no file", [](Image& i) { i.size = 0; }, "file too short for an ELF header (0 bytes)"},
        {"one byte short of a header", [](Image& i) { i.size = sizeof(Header) - 1; },
         "file too short for an ELF header (" + std::to_string(sizeof(Header) - 1) + " bytes)"},
        {"another magic", [](Image& i) { i.header.e_ident[EI_MAG3] = 'G'; }, "not an ELF file"},
        {"another class", [](Image& i) { i.header.e_ident[EI_CLASS] ^= 3; },
         "an ELF file for another machine"},
        {"another byte order", [](Image& i) { i.header.e_ident[EI_DATA] ^= 3; },
         "an ELF file for another machine"},
        {"another machine", [](Image& i) { i.header.e_machine ^= 1; },
         "an ELF file for another machine"},
        {"another version", [](Image& i) { i.header.e_ident[EI_VERSION] = 2; },
         "an ELF file of an unknown version"},
        {"another header version", [](Image& i) { i.header.e_version = 0; },
         "an ELF file of an unknown version"},
        {"a program, not a shared object", [](Image& i) { i.header.e_type = ET_EXEC; },
         "not a shared object"},
        {"program headers of another size", [](Image& i) { i.header.e_phentsize -= 8; },
         "program headers of an unexpected size"},
        {"no program headers", [](Image& i) { i.header.e_phnum = 0; }, "no loadable segment"},
        {"the count in a section header", [](Image& i) { i.header.e_phnum = PN_XNUM; },
         "no loadable segment"},
        {"no loadable segment", [](Image& i) { i.table[0].p_type = i.table[1].p_type = PT_NOTE; },
         "no loadable segment"},
        {"a header and nothing else", [](Image& i) { i.size = sizeof(Header); },
         "cut short: the program headers end at byte " +
             std::to_string(sizeof(Header) + 3 * sizeof(ProgramHeader)) + ", the file has " +
             std::to_string(sizeof(Header))},
        {"a file cut in its program headers",
         [](Image& i) { i.size = sizeof(Header) + 2 * sizeof(ProgramHeader); },
         "cut short: the program headers end at byte " +
             std::to_string(sizeof(Header) + 3 * sizeof(ProgramHeader)) + ", the file has " +
             std::to_string(sizeof(Header) + 2 * sizeof(ProgramHeader))},
        {"program headers far past the end", [](Image& i) { i.header.e_phoff = kMost - 8; },
         "cut short: the program headers end at byte " + std::to_string(kMost) +
             ", the file has 1024"},
        {"a file cut in its data", [](Image& i) { i.size = 0x3ff; },
         "cut short: loadable segment 1 ends at byte 1024, the file has 1023"},
        {"a file cut in its code", [](Image& i) { i.size = 0x1ff; },
         "cut short: loadable segment 0 ends at byte 512, the file has 511"},
        {"a segment one byte longer than the file", [](Image& i) { i.table[1].p_filesz += 1; },
         "cut short: loadable segment 1 ends at byte 1025, the file has 1024"},
        {"a segment that starts past the end",
         [](Image& i) { i.table[0] = Image::Segment(PT_LOAD, 0x800, 0x10); },
         "cut short: loadable segment 0 ends at byte 2064, the file has 1024"},
        {"a segment whose end wraps around",
         [](Image& i) { i.table[1] = Image::Segment(PT_LOAD, 0x200, kMost - 0x100); },
         "cut short: loadable segment 1 ends at byte " + std::to_string(kMost) +
             ", the file has 1024"},
        {"a segment that is not loaded may lie anywhere",
         [](Image& i) { i.table[2] = Image::Segment(PT_NOTE, 0x800, 0x100); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case, so no change carries over into the next.
        Image image;
        c.change(image);
        EXPECT_EQ(Check(image), c.fault);
    }
}

// A read that fails must give a fault of its own, at either of the two stages of reading. The
// image itself is sound, so nothing but the read can be the cause.
TEST(ModuleImageCheck, AFileThatCannotBeReadIsRefused) {
    const Image image;
    const ReadAt failing = [](std::uint64_t, std::span<std::byte>) { return false; };
    EXPECT_EQ(ModuleImageFault(image.size, failing, ThisMachine()), "cannot be read");
    // The header reads, the program headers do not.
    const std::vector<std::byte> file = image.Bytes();
    // Tells the two reads apart by offset alone: the header lies at 0 and the table at
    // sizeof(Header), so a read of the table fails.
    const ReadAt headerOnly = [&file](std::uint64_t offset, std::span<std::byte> into) {
        if (offset != 0) return false;
        // There is no range check here, so this relies on the read at 0 asking for no more than
        // the 0x400 bytes of the file.
        std::memcpy(into.data(), file.data(), into.size());
        return true;
    };
    EXPECT_EQ(ModuleImageFault(image.size, headerOnly, ThisMachine()), "cannot be read");
}

// The running program's own header gives the machine: it is this build's class and byte order.
TEST(ModuleImageCheck, ThisMachineIsTheProgramsOwn) {
    const ElfMachine machine = ThisMachine();
    // The width of a pointer gives the expected class without asking the code under test.
    EXPECT_EQ(machine.elfClass, sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32);
    EXPECT_EQ(machine.byteOrder,
              std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB);
    // The machine's number differs from one architecture to the next, so the test asks only that
    // one was found.
    EXPECT_NE(machine.machine, EM_NONE);
}

}  // namespace
}  // namespace tessaro
