/*
 * Compresses fonts with Woff2Of, decodes the result with libwoff2 and compares the two sides
 * twice: table by table as bytes, and character by character as drawn pixels. Tables splits an
 * sfnt into a map by tag, so the order of the tables plays no part in the comparison. A second
 * test damages the header or the table directory and expects FontUnusable each time.
 */
#include <gtest/gtest.h>
#include <woff2/decode.h>
#include <woff2/output.h>

#include <map>
#include <string>

#include "FontFaces.h"
#include "base/Error.h"
#include "engine/fonts/CellFont.h"
#include "engine/fonts/FontSubset.h"
#include "engine/fonts/Woff2Writer.h"
#include "support/Files.h"

namespace tessaro {
namespace {

constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    // Big-endian, as sfnt numbers are; the caller must leave four bytes from at on, since the span
    // is indexed unchecked.
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Each table of an sfnt by its tag; head without checkSumAdjustment, which a decoder
// recomputes for the file it writes.
std::map<std::string, std::vector<std::uint8_t>> Tables(std::span<const std::uint8_t> sfnt) {
    std::map<std::string, std::vector<std::uint8_t>> tables;
    const std::size_t count = std::size_t{sfnt[4]} << 8 | sfnt[5];
    for (std::size_t i = 0; i < count; ++i) {
        // The header takes 12 bytes and an entry 16: tag, checksum, offset, length. So entry 1
        // starts at byte 28, with its offset at 36 and its length at 40. The stored checksum is
        // not compared.
        const std::size_t entry = 12 + 16 * i;
        const auto table = sfnt.subspan(Read32(sfnt, entry + 8), Read32(sfnt, entry + 12));
        std::vector<std::uint8_t> bytes(table.begin(), table.end());
        const std::string tag(reinterpret_cast<const char*>(&sfnt[entry]), 4);
        if (tag == "head") std::fill(bytes.begin() + 8, bytes.begin() + 12, 0);
        tables[tag] = std::move(bytes);
    }
    return tables;
}

// An empty result stands for a failed decode, which the caller must check before it reads the
// table count.
std::vector<std::uint8_t> Decoded(const std::vector<std::uint8_t>& woff2) {
    std::string out;
    woff2::WOFF2StringOut sink(&out);
    if (!woff2::ConvertWOFF2ToTTF(woff2.data(), woff2.size(), &sink)) return {};
    return {out.begin(), out.end()};
}

// libwoff2's own decoder gives back every table as it was, and the glyphs draw as before.
TEST(Woff2Writer, DecodesToTheSameFont) {
    const std::string dejaVu = test::ReadFile(kDejaVuMono);
    ASSERT_FALSE(dejaVu.empty()) << kDejaVuMono;
    const std::vector<char32_t> ascii = {U' ', U'A', U'g', U'~', U'\u00e9'};
    const std::vector<char32_t> cells = {U'\u2588', U'\U0001FB00', U'\u2801', U'\U0001CD45'};
    const std::vector<std::uint8_t> fonts[] = {
        fonts::SubsetFont({reinterpret_cast<const std::uint8_t*>(dejaVu.data()), dejaVu.size()}, 0,
                          ascii),
        fonts::SubsetFont(fonts::CellFontBytes(), 0, cells),
        {fonts::CellFontBytes().begin(), fonts::CellFontBytes().end()},
    };
    for (const std::vector<std::uint8_t>& font : fonts) {
        const std::vector<std::uint8_t> woff2 = fonts::Woff2Of(font);
        EXPECT_EQ(woff2.size() % 4, 0u);
        EXPECT_LT(woff2.size(), font.size());
        const std::vector<std::uint8_t> back = Decoded(woff2);
        ASSERT_FALSE(back.empty()) << font.size() << " bytes";
        EXPECT_EQ(Tables(back), Tables(font));
        test::MemoryFace before(font);
        test::MemoryFace after(back);
        ASSERT_TRUE(before && after);
        // The codes come from the font before encoding, so a character lost on the way would still
        // be asked for.
        for (const char32_t code : test::MappedCodes(before.face.get()))
            EXPECT_EQ(test::DrawInCell(after.face.get(), code, 20).coverage,
                      test::DrawInCell(before.face.get(), code, 20).coverage);
    }
}

TEST(Woff2Writer, RefusesADamagedTableDirectory) {
    const std::span<const std::uint8_t> cells = fonts::CellFontBytes();
    std::vector<std::uint8_t> noTables(cells.begin(), cells.begin() + 12);
    noTables[4] = noTables[5] = 0;
    std::vector<std::uint8_t> pastTheEnd(cells.begin(), cells.end());
    pastTheEnd[12 + 12] = 0x7F;  // the first table's length beyond the file
    // 40 bytes hold the header and one whole entry (12 + 16 = 28) but only 12 bytes of the second,
    // and 11 bytes fall one short of a header.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {cells.begin(), cells.begin() + 11},
        {cells.begin(), cells.begin() + 40},  // fewer entries than counted
        noTables,
        pastTheEnd,
    };
    for (const std::vector<std::uint8_t>& bytes : cases) {
        try {
            fonts::Woff2Of(bytes);
            ADD_FAILURE() << bytes.size() << " bytes";
        } catch (const Error& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::FontUnusable);
        }
    }
}

}  // namespace
}  // namespace tessaro
