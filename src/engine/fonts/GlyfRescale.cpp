/*
 * Rewrites a TrueType font so that its widest advance becomes the cell font's advance. One factor
 * scales outlines, bearings and bounding boxes, while the em and the line metrics are set to the
 * cell font's fixed values. RescaleToCellGrid reads the tables and passes glyf and loca to
 * RescaleGlyphs, which decodes each glyph with Reader and encodes it again with Writer. The two
 * tables are rebuilt together because a glyph's length may change, and loca holds the offsets.
 * Tables that are neither rebuilt nor copied here do not reach the result.
 */
#include "engine/fonts/GlyfRescale.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "base/Error.h"
#include "engine/fonts/CellFont.h"
#include "engine/fonts/Sfnt.h"

namespace tessaro::fonts {
namespace {

// Glyph flags of simple glyphs and of composite components (glyf table).
constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kRepeat = 0x08;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
// The bit has two meanings: beside a one-byte delta it marks a positive sign; without one it says
// that the coordinate repeats and no bytes are stored.
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kArgsAreXY = 0x0002;
constexpr std::uint16_t kHasScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHasXYScale = 0x0040;
constexpr std::uint16_t kHasTwoByTwo = 0x0080;
constexpr std::uint16_t kHasInstructions = 0x0100;

// Reads a table front to back, every read checked against its end.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t U8() {
        Need(1);
        return data_[at_++];
    }
    std::uint16_t U16() {
        Need(2);
        at_ += 2;
        return Get16(data_, at_ - 2);
    }
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    void Skip(std::size_t n) {
        Need(n);
        at_ += n;
    }

  private:
    void Need(std::size_t n) const {
        // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (data_.size() - at_ < n) DamagedFont();
    }
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

// Appends values high byte first, as font tables store them. U8 keeps only the low eight bits,
// which U16 relies on for its second byte.
class Writer {
  public:
    void U8(std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    std::vector<std::uint8_t> out;
};

// Rounds to the nearest unit with halves away from zero, so shapes mirrored about 0 stay mirrored:
// at factor 0.5, 3 becomes 2 and -3 becomes -2.
struct Scale {
    double factor;
    int operator()(int v) const { return static_cast<int>(std::lround(v * factor)); }
};

// The value's two's complement bits as a 16-bit word: -512 becomes 0xFE00.
std::uint32_t Signed(int v) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
}

// One coordinate axis of a simple glyph: the deltas decoded as the flags say, each point scaled
// as an absolute position (so rounding never accumulates).
std::vector<int> ScaledAxis(Reader& in, const std::vector<std::uint8_t>& flags,
                            std::uint8_t shortBit, std::uint8_t sameBit, const Scale& scale) {
    std::vector<int> positions;
    positions.reserve(flags.size());
    int position = 0;
    for (const std::uint8_t flag : flags) {
        if ((flag & shortBit) != 0) {
            const int delta = in.U8();
            position += (flag & sameBit) != 0 ? delta : -delta;
        } else if ((flag & sameBit) == 0) {
            position += in.S16();
        }
        // A repeated coordinate still adds a point. At factor 0.5, four deltas of 1 give the
        // positions 1, 1, 2, 2; rounding each delta by itself would end at 4.
        positions.push_back(scale(position));
    }
    return positions;
}

// The flag bits of one delta, in the smallest form: none for 0, a byte below 256, else a word.
std::uint8_t DeltaFlags(int delta, std::uint8_t shortBit, std::uint8_t sameBit) {
    if (delta == 0) return sameBit;
    // The byte holds only the size and sameBit the sign: 200 sets both bits, -200 sets shortBit
    // alone, and 300 sets neither and takes a word.
    if (delta > -256 && delta < 256)
        return static_cast<std::uint8_t>(delta > 0 ? shortBit | sameBit : shortBit);
    return 0;
}

// Takes the form of each delta from DeltaFlags, as RescaleSimple does for the flag bytes it writes
// first. The two must agree, or a reader of the glyph would lose its place; a delta of 0 writes
// nothing.
void WriteDeltas(Writer& out, const std::vector<int>& positions, std::uint8_t shortBit,
                 std::uint8_t sameBit) {
    int previous = 0;
    for (const int p : positions) {
        const int delta = p - previous;
        previous = p;
        const std::uint8_t flags = DeltaFlags(delta, shortBit, sameBit);
        if ((flags & shortBit) != 0) {
            out.U8(static_cast<std::uint32_t>(std::abs(delta)));
        } else if (flags == 0) {
            out.U16(Signed(delta));
        }
    }
}

void RescaleSimple(Reader& in, Writer& out, int contours, const Scale& scale) {
    int points = 0;
    for (int c = 0; c < contours; ++c) {
        const int end = in.U16();
        out.U16(static_cast<std::uint32_t>(end));
        // Each entry is the index of a contour's last point, so the last entry plus one is the
        // number of points. Without contours it stays 0.
        points = end + 1;
    }
    in.Skip(in.U16());  // instructions: hinting for the old size of the em
    // The length word is part of the layout even when no instructions follow.
    out.U16(0);
    std::vector<std::uint8_t> flags;
    while (static_cast<int>(flags.size()) < points) {
        const std::uint8_t flag = in.U8();
        // With kRepeat, the next byte counts further copies: a flag followed by 3 covers four
        // points. The bound below cuts off a count that runs past the last point, so each axis
        // reads exactly one delta per point.
        int times = 1 + ((flag & kRepeat) != 0 ? in.U8() : 0);
        while (times-- > 0 && static_cast<int>(flags.size()) < points) flags.push_back(flag);
    }
    // The file stores all x deltas before the first y delta, so these two calls cannot change
    // places.
    const std::vector<int> xs = ScaledAxis(in, flags, kXShort, kXSameOrPositive, scale);
    const std::vector<int> ys = ScaledAxis(in, flags, kYShort, kYSameOrPositive, scale);
    // Of the old flags only the on-curve bit stays: the deltas' forms follow the new values.
    for (std::size_t k = 0; k < flags.size(); ++k) {
        // The first point is measured from 0, as in WriteDeltas. Positions are already rounded
        // here, so the differences add up to them exactly.
        const int dx = xs[k] - (k > 0 ? xs[k - 1] : 0);
        const int dy = ys[k] - (k > 0 ? ys[k - 1] : 0);
        // kRepeat is never set in the output: every point gets a flag byte of its own.
        out.U8((flags[k] & kOnCurve) | DeltaFlags(dx, kXShort, kXSameOrPositive) |
               DeltaFlags(dy, kYShort, kYSameOrPositive));
    }
    WriteDeltas(out, xs, kXShort, kXSameOrPositive);
    WriteDeltas(out, ys, kYShort, kYSameOrPositive);
}

void RescaleComposite(Reader& in, Writer& out, const Scale& scale) {
    // Preset so that the loop reads the first component; from then on each component's own flags
    // say whether another follows.
    std::uint16_t flags = kMoreComponents;
    std::array<std::uint32_t, 2> args{};
    while ((flags & kMoreComponents) != 0) {
        flags = in.U16();
        const std::uint16_t glyph = in.U16();
        const bool words = (flags & kArgsAreWords) != 0;
        for (std::size_t arg = 0; arg < 2; ++arg) {
            const int raw = words ? in.U16() : in.U8();
            // Offsets move with the outlines; point numbers to match stay as they are.
            if ((flags & kArgsAreXY) != 0) {
                // Restores the sign at the stored width: a byte 0xFD arrives as 253 and becomes
                // -3.
                const int offset =
                    words ? static_cast<std::int16_t>(raw) : static_cast<std::int8_t>(raw);
                args[arg] = Signed(scale(offset));
            } else {
                args[arg] = static_cast<std::uint32_t>(raw);
            }
        }
        // Arguments are written as words because a scaled offset may outgrow a byte: 100 at factor
        // 2 is 200. The instruction bit is cleared because instructions after the last component
        // are not copied.
        out.U16((flags | kArgsAreWords) & ~kHasInstructions);
        out.U16(glyph);
        out.U16(args[0]);
        out.U16(args[1]);
        const int transform = (flags & kHasScale) != 0      ? 1
                              : (flags & kHasXYScale) != 0  ? 2
                              : (flags & kHasTwoByTwo) != 0 ? 4
                                                            : 0;
        for (int k = 0; k < transform; ++k) out.U16(in.U16());  // unitless 2.14 factors
    }
}

std::vector<std::uint8_t> RescaleGlyph(std::span<const std::uint8_t> glyph, const Scale& scale) {
    // A glyph without data, such as a space, stays without data, and its two loca offsets come out
    // equal.
    if (glyph.empty()) return {};
    Reader in(glyph);
    Writer out;
    const int contours = in.S16();
    out.U16(Signed(contours));
    // Edges are rounded by the same rule as points, so in a simple glyph a point on the box's edge
    // stays on it.
    for (int k = 0; k < 4; ++k) out.U16(Signed(scale(in.S16())));  // the bounding box
    // A negative contour count marks a composite glyph.
    if (contours >= 0) {
        RescaleSimple(in, out, contours, scale);
    } else {
        RescaleComposite(in, out, scale);
    }
    // Flags and one-byte deltas can leave an odd length; the padding makes each glyph start at an
    // even offset.
    if (out.out.size() % 2 != 0) out.U8(0);
    return std::move(out.out);
}

struct Glyphs {
    std::vector<std::uint8_t> glyf;
    std::vector<std::uint8_t> loca;  // long offsets
};

Glyphs RescaleGlyphs(const Sfnt& font, std::size_t glyphCount, bool longLoca, const Scale& scale) {
    const std::span<const std::uint8_t> glyf = font.Table("glyf");
    const std::span<const std::uint8_t> loca = font.Table("loca");
    const std::size_t entry = longLoca ? 4 : 2;
    // loca has one entry more than there are glyphs, since glyph i runs from entry i to entry i +
    // 1.
    if (loca.size() < (glyphCount + 1) * entry) DamagedFont();
    auto offset = [&](std::size_t i) -> std::size_t {
        // Short entries hold half the offset: 100 means byte 200.
        return longLoca ? Get32(loca, i * 4) : std::size_t{Get16(loca, i * 2)} * 2;
    };
    Glyphs out;
    Writer locaOut;
    for (std::size_t i = 0; i < glyphCount; ++i) {
        const std::size_t start = offset(i);
        const std::size_t end = offset(i + 1);
        // Must come before the subspan below, which does not check its range.
        if (start > end || end > glyf.size()) DamagedFont();
        // The glyph's new start, the bytes written so far, as two words with the high one first:
        // 0x00012345 is written as 0x0001 and 0x2345.
        locaOut.U16(static_cast<std::uint32_t>(out.glyf.size() >> 16));
        locaOut.U16(static_cast<std::uint32_t>(out.glyf.size() & 0xFFFF));
        const std::vector<std::uint8_t> g = RescaleGlyph(glyf.subspan(start, end - start), scale);
        out.glyf.insert(out.glyf.end(), g.begin(), g.end());
    }
    // The closing entry, where the last glyph ends.
    locaOut.U16(static_cast<std::uint32_t>(out.glyf.size() >> 16));
    locaOut.U16(static_cast<std::uint32_t>(out.glyf.size() & 0xFFFF));
    out.loca = std::move(locaOut.out);
    return out;
}

// Copies the whole table; least is the length the caller relies on when it reads or sets fields at
// fixed offsets.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> table, std::size_t least) {
    if (table.size() < least) DamagedFont();
    return {table.begin(), table.end()};
}

// Each advance and left side bearing moves with the outlines: the widest, the cell's advance,
// becomes exactly half an em; a combining mark's 0 stays 0.
std::vector<std::uint8_t> RescaleHmtx(std::span<const std::uint8_t> hmtx, std::size_t metrics,
                                      std::size_t glyphCount, const Scale& scale) {
    if (metrics == 0 || metrics > glyphCount) DamagedFont();
    // The first metrics glyphs have an advance and a bearing, four bytes; the others only a
    // bearing, two bytes. With 3 metrics and 5 glyphs that is 12 + 4 = 16 bytes. The check above
    // keeps the subtraction from wrapping.
    std::vector<std::uint8_t> out = Copy(hmtx, metrics * 4 + (glyphCount - metrics) * 2);
    for (std::size_t i = 0; i < metrics; ++i) {
        Set16(out, i * 4, static_cast<std::uint32_t>(scale(Get16(out, i * 4))));
        Set16(out, i * 4 + 2, Signed(scale(static_cast<std::int16_t>(Get16(out, i * 4 + 2)))));
    }
    for (std::size_t i = 0; i < glyphCount - metrics; ++i) {
        const std::size_t at = metrics * 4 + i * 2;
        Set16(out, at, Signed(scale(static_cast<std::int16_t>(Get16(out, at)))));
    }
    return out;
}

void ScaleField(std::vector<std::uint8_t>& table, std::size_t at, const Scale& scale) {
    Set16(table, at, Signed(scale(static_cast<std::int16_t>(Get16(table, at)))));
}

}  // namespace

std::vector<std::uint8_t> RescaleToCellGrid(std::span<const std::uint8_t> bytes) {
    const Sfnt font = ReadSfnt(bytes);
    if (font.Table("glyf").empty()) {
        throw Error("Font file has no TrueType outlines to rescale",
                    {ErrorReason::FontUnusable, {}, 0, {}});
    }
    // The least lengths reach past the last fields used below: the loca format at 50 in head, the
    // metric count at 34 in hhea.
    std::vector<std::uint8_t> head = Copy(font.Table("head"), 54);
    std::vector<std::uint8_t> hhea = Copy(font.Table("hhea"), 36);
    const std::vector<std::uint8_t> maxp = Copy(font.Table("maxp"), 6);
    const std::size_t glyphCount = Get16(maxp, 4);
    const std::size_t metrics = Get16(hhea, 34);
    const std::span<const std::uint8_t> hmtx = font.Table("hmtx");
    if (glyphCount == 0 || metrics == 0 || hmtx.size() < 4) DamagedFont();
    // A monospace font's advance is its widest; a proportional font takes its widest too.
    const int advance = Get16(hhea, 10);
    const int unitsPerEm = Get16(head, 18);
    if (advance == 0 || unitsPerEm < 16) DamagedFont();
    // With an advance of 1200, a point at x = 600 moves to 512, still the middle of the cell.
    const Scale scale{static_cast<double>(kCellFontAdvance) / advance};

    // Must run before head is changed: the word at 50 still tells the old loca format here, and it
    // is set to 1 below.
    Glyphs glyphs = RescaleGlyphs(font, glyphCount, Get16(head, 50) != 0, scale);
    Set16(head, 16, Get16(head, 16) & ~(1u << 3));  // sizes need not be whole pixels per em
    // The em is set, not scaled. A font with an advance of 600 in an em of 1000 therefore appears
    // at 5/6 of its former size at the same font size, as its advance shrinks from 0.6 to 0.5 em.
    Set16(head, 18, kCellFontUnitsPerEm);
    for (std::size_t at = 36; at < 44; at += 2) ScaleField(head, at, scale);  // bounding box
    Set16(head, 50, 1);                                                       // long loca
    // Ascent 1536 and descent 512 add up to the em of 2048, and the line gap is 0, so a line is
    // exactly one em high.
    Set16(hhea, 4, kCellFontAscent);
    Set16(hhea, 6, Signed(-kCellFontDescent));
    Set16(hhea, 8, 0);
    Set16(hhea, 10, kCellFontAdvance);
    for (std::size_t at = 12; at < 18; at += 2) ScaleField(hhea, at, scale);  // bearings, extent

    std::vector<OwnedTable> tables = {
        {"head", std::move(head)},
        {"hhea", std::move(hhea)},
        {"maxp", maxp},
        {"glyf", std::move(glyphs.glyf)},
        {"loca", std::move(glyphs.loca)},
        {"hmtx", RescaleHmtx(hmtx, metrics, glyphCount, scale)},
        {"cmap", Copy(font.Table("cmap"), 4)},
    };
    // Optional tables: copied unchanged where present, otherwise left out.
    for (const char* kept : {"name", "post"})
        if (!font.Table(kept).empty()) tables.push_back({kept, Copy(font.Table(kept), 0)});
    // The last field set below ends at byte 78. A shorter table is left out whole; a longer one
    // keeps its further fields.
    if (const std::span<const std::uint8_t> os2 = font.Table("OS/2"); os2.size() >= 78) {
        std::vector<std::uint8_t> table = Copy(os2, 78);
        ScaleField(table, 2, scale);                     // xAvgCharWidth
        Set16(table, 62, Get16(table, 62) | (1u << 7));  // USE_TYPO_METRICS
        // The typographic and the Windows metrics get the same values as hhea, so line height does
        // not depend on which set a renderer reads. The Windows descent at 76 counts downwards as
        // positive, unlike the one at 70.
        Set16(table, 68, kCellFontAscent);
        Set16(table, 70, Signed(-kCellFontDescent));
        Set16(table, 72, 0);
        Set16(table, 74, kCellFontAscent);
        Set16(table, 76, kCellFontDescent);
        tables.push_back({"OS/2", std::move(table)});
    }
    return WriteSfnt(font.version, std::move(tables));
}

}  // namespace tessaro::fonts
