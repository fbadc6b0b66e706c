/*
 * Turns an sfnt font into a WOFF2 file held in memory. Woff2Of reads the table list once and
 * passes it to both Directory and Compressed, which must walk it in the same order: the directory
 * records only lengths, and a reader finds each table by adding up those before it. Both parts are
 * built before the header, since the header states their sizes. The tables are views into the
 * input, which has to stay alive throughout the call.
 */
#include "engine/fonts/Woff2Writer.h"

#include <brotli/encode.h>

#include <array>
#include <string_view>

#include "base/Error.h"
#include "engine/fonts/Sfnt.h"

namespace tessaro::fonts {
namespace {

// The tables WOFF2 names by an index instead of their tag, in the format's order.
constexpr std::array<std::string_view, 63> kKnownTags = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf",
    "loca", "prep", "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT",
    "VDMX", "vhea", "vmtx", "BASE", "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT",
    "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt", "avar", "bdat", "bloc", "bsln", "cvar",
    "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar", "mort", "morx", "opbd",
    "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};
constexpr std::uint8_t kArbitraryTag = 63;
// Transform version 3 is glyf's and loca's null transform; 0 is every other table's.
constexpr std::uint8_t kNullGlyfTransform = 3u << 6;

constexpr std::size_t kSfntHeader = 12;
constexpr std::size_t kSfntEntry = 16;
constexpr std::size_t kWoff2Header = 48;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFFu);
}

// Seven bits a byte, most significant first, the high bit set on all but the last.
void PutBase128(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // At least one group, so 0 becomes a single zero byte. 300 needs two: 300 >> 7 is 2, giving
    // 0x82, and the low seven bits are 44, giving 0x2C. Five groups hold any 32-bit value, and
    // stopping there keeps the shift below 32.
    int groups = 1;
    while (groups < 5 && (v >> (7 * groups)) != 0) ++groups;
    for (int g = groups - 1; g >= 0; --g) {
        const auto bits = static_cast<std::uint8_t>(v >> (7 * g) & 0x7Fu);
        out.push_back(static_cast<std::uint8_t>(g > 0 ? bits | 0x80u : bits));
    }
}

std::vector<std::uint8_t> Directory(const std::vector<SfntTable>& tables) {
    std::vector<std::uint8_t> out;
    for (const SfntTable& t : tables) {
        // A tag found in the list is replaced by its index; otherwise 63 stays and the four
        // characters follow. glyf, at index 10, becomes 10 | 0xC0 = 0xCA.
        std::uint8_t flags = kArbitraryTag;
        for (std::size_t k = 0; k < kKnownTags.size(); ++k)
            if (kKnownTags[k] == t.tag) flags = static_cast<std::uint8_t>(k);
        if (t.tag == "glyf" || t.tag == "loca") flags |= kNullGlyfTransform;
        out.push_back(flags);
        if ((flags & 0x3Fu) == kArbitraryTag) out.insert(out.end(), t.tag.begin(), t.tag.end());
        PutBase128(out, static_cast<std::uint32_t>(t.data.size()));
    }
    return out;
}

std::vector<std::uint8_t> Compressed(const std::vector<SfntTable>& tables) {
    std::vector<std::uint8_t> stream;
    std::size_t size = 0;
    for (const SfntTable& t : tables) size += t.data.size();
    stream.reserve(size);
    for (const SfntTable& t : tables) stream.insert(stream.end(), t.data.begin(), t.data.end());
    // Room for the worst case; 0 means the size is too large to bound. The encoder then overwrites
    // length with the bytes it really wrote, and out is cut to that.
    std::size_t length = BrotliEncoderMaxCompressedSize(stream.size());
    if (length == 0) throw ResourceError();
    std::vector<std::uint8_t> out(length);
    if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_FONT,
                              stream.size(), stream.data(), &length, out.data()) == BROTLI_FALSE)
        throw ResourceError();
    out.resize(length);
    return out;
}

}  // namespace

std::vector<std::uint8_t> Woff2Of(std::span<const std::uint8_t> sfnt) {
    // This also proves the file long enough for reading its version field below.
    const std::vector<SfntTable> tables = ReadSfnt(sfnt).tables;
    const std::vector<std::uint8_t> directory = Directory(tables);
    const std::vector<std::uint8_t> data = Compressed(tables);
    // The size of the uncompressed font, each table rounded up to four bytes: a table of 5 bytes
    // counts as 8.
    std::uint64_t sfntSize = kSfntHeader + tables.size() * kSfntEntry;
    for (const SfntTable& t : tables) sfntSize += (t.data.size() + 3) / 4 * 4;
    // The compressed stream ends the file, padded to four bytes.
    const std::size_t end = (kWoff2Header + directory.size() + data.size() + 3) / 4 * 4;

    std::vector<std::uint8_t> out;
    out.reserve(end);
    // The fields from here to the directory fill exactly the 48 bytes of kWoff2Header, on which
    // end relies.
    Put32(out, 0x774F4632u);  // 'wOF2'
    Put32(out, Get32(sfnt, 0));
    Put32(out, static_cast<std::uint32_t>(end));
    Put16(out, static_cast<std::uint32_t>(tables.size()));
    Put16(out, 0);
    Put32(out, static_cast<std::uint32_t>(sfntSize));
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, 0);  // font version 0.0: a browser reads the head table's
    for (int unused = 0; unused < 5; ++unused) Put32(out, 0);  // no metadata, no private data
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), data.begin(), data.end());
    out.resize(end, 0);
    return out;
}

}  // namespace tessaro::fonts
