/*
 * Takes an sfnt font file apart into its tables and builds one from tables. Reading checks the
 * directory against the file's length and hands out views, so the input bytes must outlive the
 * result; writing takes owned tables because it changes head before summing. Both report bad input
 * through DamagedFont, which throws. Neither looks into a table's contents, apart from head's
 * adjustment field on writing.
 */
#include "engine/fonts/Sfnt.h"

#include <algorithm>

#include "base/Error.h"

namespace tessaro::fonts {
namespace {

constexpr std::size_t kHeader = 12;
constexpr std::size_t kEntry = 16;
// No font a page embeds comes near: a bound that keeps every sum below far from overflowing.
constexpr std::uint64_t kMostTableBytes = std::uint64_t{256} << 20;
constexpr std::size_t kCheckSumAdjustment = 8;

std::uint32_t CheckSum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    // A last word cut short is filled with zeros on the right: the bytes 00 00 00 01 80 sum to
    // 0x00000001 + 0x80000000 = 0x80000001.
    for (std::size_t at = 0; at < data.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (at + k < data.size() ? data[at + k] : 0u);
        sum += word;
    }
    return sum;
}

}  // namespace

void DamagedFont() {
    throw Error("Font file is damaged", {ErrorReason::FontUnusable, {}, 0, {}});
}

std::span<const std::uint8_t> Sfnt::Table(std::string_view tag) const {
    for (const SfntTable& t : tables)
        if (t.tag == tag) return t.data;
    return {};
}

Sfnt ReadSfnt(std::span<const std::uint8_t> sfnt) {
    if (sfnt.size() < kHeader) DamagedFont();
    Sfnt font;
    font.version = Get32(sfnt, 0);
    const std::size_t count = Get16(sfnt, 4);
    if (count == 0 || sfnt.size() < kHeader + count * kEntry) DamagedFont();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeader + i * kEntry;
        // Held in 64 bits so that the sum of two 32-bit fields cannot wrap round and pass the
        // bounds check.
        const std::uint64_t offset = Get32(sfnt, entry + 8);
        const std::uint64_t length = Get32(sfnt, entry + 12);
        // Tables that share bytes are counted separately, so many entries over one region still
        // meet the limit.
        total += length;
        if (offset + length > sfnt.size() || total > kMostTableBytes) DamagedFont();
        font.tables.push_back(
            {{reinterpret_cast<const char*>(&sfnt[entry]), 4},
             sfnt.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))});
    }
    return font;
}

std::vector<std::uint8_t> WriteSfnt(std::uint32_t version, std::vector<OwnedTable> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const OwnedTable& a, const OwnedTable& b) { return a.tag < b.tag; });
    const auto count = static_cast<std::uint32_t>(tables.size());
    // The largest power of two not above count gives the directory's search fields: 10 tables make
    // power 8 and log2 3, stored as 128, 3 and 160 - 128 = 32.
    std::uint32_t power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::size_t size = kHeader + count * kEntry;
    for (const OwnedTable& t : tables) size += (t.data.size() + 3) / 4 * 4;
    std::vector<std::uint8_t> out(size, 0);
    Set32(out, 0, version);
    Set16(out, 4, count);
    Set16(out, 6, power * 16);
    Set16(out, 8, static_cast<std::uint32_t>(log2));
    Set16(out, 10, count * 16 - power * 16);
    std::size_t offset = kHeader + count * kEntry;
    std::size_t headAt = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        OwnedTable& t = tables[i];
        if (t.tag.size() != 4) DamagedFont();
        if (t.tag == "head") {
            if (t.data.size() < kCheckSumAdjustment + 4) DamagedFont();
            // Zeroed before both sums are taken: head's own checksum and the whole file's are
            // defined with this field at 0.
            Set32(t.data, kCheckSumAdjustment, 0);
            headAt = offset;
        }
        const std::size_t entry = kHeader + i * kEntry;
        std::copy_n(t.tag.begin(), 4, out.begin() + static_cast<std::ptrdiff_t>(entry));
        Set32(out, entry + 4, CheckSum(t.data));
        Set32(out, entry + 8, static_cast<std::uint32_t>(offset));
        Set32(out, entry + 12, static_cast<std::uint32_t>(t.data.size()));
        std::copy(t.data.begin(), t.data.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += (t.data.size() + 3) / 4 * 4;
    }
    // A head table lies at offset 28 or later, so 0 can only mean that none was seen.
    if (headAt == 0) DamagedFont();
    Set32(out, headAt + kCheckSumAdjustment, 0xB1B0AFBAu - CheckSum(out));
    return out;
}

}  // namespace tessaro::fonts
