#include "intake/webp/WebpEntropyImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessaro {
namespace {

// Bits least significant first, as VP8L packs them. Reading past the end marks the stream as cut
// short, which is where libwebp gives up as well.
class Bits {
  public:
    Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint32_t Peek() const {
        const std::size_t byte = static_cast<std::size_t>(bit_ >> 3);
        std::uint64_t window = 0;
        for (std::size_t i = 0; i < 5 && byte + i < size_; ++i) {
            window |= std::uint64_t{data_[byte + i]} << (8 * i);
        }
        return static_cast<std::uint32_t>(window >> (bit_ & 7));
    }
    void Skip(int n) { bit_ += static_cast<std::uint64_t>(n); }
    std::uint32_t Read(int n) {
        const std::uint32_t value = n == 0 ? 0 : Peek() & ((1u << n) - 1);
        Skip(n);
        return value;
    }
    bool Ended() const { return bit_ > std::uint64_t{size_} * 8; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t bit_ = 0;
};

constexpr int kMaxCodeLength = 15;

// A canonical prefix code, looked up by as many next bits as its longest code has. libwebp accepts
// only complete codes, or a single symbol, which then takes no bits at all.
class PrefixCode {
  public:
    bool Build(const std::uint8_t* lengths, int symbols) {
        std::array<int, kMaxCodeLength + 1> count{};
        int used = 0;
        int only = 0;
        int longest = 0;
        for (int s = 0; s < symbols; ++s) {
            ++count[lengths[s]];
            if (lengths[s] != 0) {
                ++used;
                only = s;
                longest = std::max<int>(longest, lengths[s]);
            }
        }
        if (used == 1) {
            table_.assign(1, static_cast<std::uint32_t>(only));
            mask_ = 0;
            return true;
        }
        std::array<std::uint32_t, kMaxCodeLength + 2> next{};
        std::int64_t open = 1;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            open = open * 2 - count[len];
            if (open < 0) return false;
            next[len + 1] = (next[len] + static_cast<std::uint32_t>(count[len])) << 1;
        }
        if (open != 0) return false;
        // indexed by the next `longest` bits: a shorter code fills every entry it begins
        table_.assign(std::size_t{1} << longest, 0);
        mask_ = (1u << longest) - 1;
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const std::uint32_t code = next[len]++;
            std::uint32_t reversed = 0;
            for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
            for (std::size_t i = reversed; i < table_.size(); i += std::size_t{1} << len) {
                table_[i] = static_cast<std::uint32_t>(s) | static_cast<std::uint32_t>(len) << 16;
            }
        }
        return true;
    }

    int Read(Bits& bits) const {
        const std::uint32_t entry = table_[bits.Peek() & mask_];
        bits.Skip(static_cast<int>(entry >> 16));
        return static_cast<int>(entry & 0xffff);
    }

  private:
    std::vector<std::uint32_t> table_ = std::vector<std::uint32_t>(1, 0);
    std::uint32_t mask_ = 0;
};

constexpr int kLiterals = 256;
constexpr int kLengthCodes = 24;
constexpr int kDistanceCodes = 40;
constexpr int kCodeLengthCodes = 19;
constexpr std::uint8_t kCodeLengthOrder[kCodeLengthCodes] = {17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                                             7,  8,  9, 10, 11, 12, 13, 14, 15};

// The code lengths of one prefix code, simple (one or two symbols given outright) or coded with
// the code-length code.
bool ReadCode(Bits& bits, int alphabet, PrefixCode* code) {
    // a simple code's symbol may lie beyond a small alphabet; it is then not part of the code
    std::vector<std::uint8_t> lengths(static_cast<std::size_t>(std::max(alphabet, kLiterals)), 0);
    if (bits.Read(1) != 0) {
        const bool two = bits.Read(1) != 0;
        lengths[bits.Read(bits.Read(1) == 0 ? 1 : 8)] = 1;
        if (two) lengths[bits.Read(8)] = 1;
    } else {
        std::uint8_t lengthLengths[kCodeLengthCodes] = {};
        const std::uint32_t given = bits.Read(4) + 4;
        for (std::uint32_t i = 0; i < given; ++i) {
            lengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits.Read(3));
        }
        PrefixCode lengthCode;
        if (!lengthCode.Build(lengthLengths, kCodeLengthCodes)) return false;
        std::uint32_t left = static_cast<std::uint32_t>(alphabet);
        if (bits.Read(1) != 0) {
            left = 2 + bits.Read(2 + 2 * static_cast<int>(bits.Read(3)));
            if (left > static_cast<std::uint32_t>(alphabet)) return false;
        }
        std::uint8_t previous = 8;
        for (int symbol = 0; symbol < alphabet && left-- > 0;) {
            const int len = lengthCode.Read(bits);
            if (len < 16) {
                lengths[static_cast<std::size_t>(symbol++)] = static_cast<std::uint8_t>(len);
                if (len != 0) previous = static_cast<std::uint8_t>(len);
                continue;
            }
            static constexpr int kExtra[3] = {2, 3, 7};
            static constexpr int kOffset[3] = {3, 3, 11};
            const int repeat = static_cast<int>(bits.Read(kExtra[len - 16])) + kOffset[len - 16];
            if (symbol + repeat > alphabet) return false;
            std::fill_n(lengths.begin() + symbol, repeat, len == 16 ? previous : 0);
            symbol += repeat;
        }
    }
    return !bits.Ended() && code->Build(lengths.data(), alphabet);
}

// The five codes of a group, in the stream's order.
struct Group {
    PrefixCode green, red, blue, alpha, distance;
};

bool ReadGroup(Bits& bits, int cacheBits, Group* group) {
    const int cache = cacheBits > 0 ? 1 << cacheBits : 0;
    return ReadCode(bits, kLiterals + kLengthCodes + cache, &group->green) &&
           ReadCode(bits, kLiterals, &group->red) && ReadCode(bits, kLiterals, &group->blue) &&
           ReadCode(bits, kLiterals, &group->alpha) &&
           ReadCode(bits, kDistanceCodes, &group->distance);
}

// A length or distance from its prefix symbol and extra bits.
std::uint32_t PrefixValue(int symbol, Bits& bits) {
    if (symbol < 4) return static_cast<std::uint32_t>(symbol) + 1;
    const int extra = (symbol - 2) >> 1;
    const std::uint32_t offset = (2u + (static_cast<std::uint32_t>(symbol) & 1u)) << extra;
    return offset + bits.Read(extra) + 1;
}

// The short distances are given as (dx, dy) neighbours; this is the format's table.
constexpr std::uint8_t kCodeToPlane[120] = {
    0x18, 0x07, 0x17, 0x19, 0x28, 0x06, 0x27, 0x29, 0x16, 0x1a, 0x26, 0x2a, 0x38, 0x05, 0x37,
    0x39, 0x15, 0x1b, 0x36, 0x3a, 0x25, 0x2b, 0x48, 0x04, 0x47, 0x49, 0x14, 0x1c, 0x35, 0x3b,
    0x46, 0x4a, 0x24, 0x2c, 0x58, 0x45, 0x4b, 0x34, 0x3c, 0x03, 0x57, 0x59, 0x13, 0x1d, 0x56,
    0x5a, 0x23, 0x2d, 0x44, 0x4c, 0x55, 0x5b, 0x33, 0x3d, 0x68, 0x02, 0x67, 0x69, 0x12, 0x1e,
    0x66, 0x6a, 0x22, 0x2e, 0x54, 0x5c, 0x43, 0x4d, 0x65, 0x6b, 0x32, 0x3e, 0x78, 0x01, 0x77,
    0x79, 0x53, 0x5d, 0x11, 0x1f, 0x64, 0x6c, 0x42, 0x4e, 0x76, 0x7a, 0x21, 0x2f, 0x75, 0x7b,
    0x31, 0x3f, 0x63, 0x6d, 0x52, 0x5e, 0x00, 0x74, 0x7c, 0x41, 0x4f, 0x10, 0x20, 0x62, 0x6e,
    0x30, 0x73, 0x7d, 0x51, 0x5f, 0x40, 0x72, 0x7e, 0x61, 0x6f, 0x50, 0x71, 0x7f, 0x60, 0x70};

std::uint64_t Distance(std::uint32_t width, std::uint32_t code) {
    if (code > 120) return code - 120;
    const std::uint8_t plane = kCodeToPlane[code - 1];
    const std::int64_t d = std::int64_t{plane >> 4} * width + (8 - (plane & 0xf));
    return static_cast<std::uint64_t>(std::max<std::int64_t>(d, 1));
}

// The colour cache: every pixel decoded, in order, under a multiplicative hash.
class ColourCache {
  public:
    explicit ColourCache(int bits) : shift_(32 - bits), colours_(std::size_t{1} << bits, 0) {}
    void Insert(std::uint32_t argb) { colours_[(argb * 0x1e35a7bdu) >> shift_] = argb; }
    std::uint32_t At(std::uint32_t key) const { return colours_[key]; }

  private:
    int shift_;
    std::vector<std::uint32_t> colours_;
};

// The pixels of a sub-image (a transform's or the entropy image): no transforms and one group of
// its own. With `pixels` null only the stream is followed: the values decide nothing about where
// the next sub-image starts.
bool ReadSubImage(Bits& bits, std::uint32_t width, std::uint32_t height,
                  std::vector<std::uint32_t>* pixels) {
    int cacheBits = 0;
    if (bits.Read(1) != 0) {
        cacheBits = static_cast<int>(bits.Read(4));
        if (cacheBits < 1 || cacheBits > 11) return false;
    }
    Group group;
    if (!ReadGroup(bits, cacheBits, &group)) return false;
    const std::uint64_t total = std::uint64_t{width} * height;
    const bool keep = pixels != nullptr;
    std::vector<std::uint32_t> none;
    std::vector<std::uint32_t>& out = keep ? *pixels : none;
    if (keep) out.assign(static_cast<std::size_t>(total), 0);
    ColourCache cache(cacheBits > 0 ? cacheBits : 1);
    for (std::uint64_t at = 0; at < total;) {
        const int code = group.green.Read(bits);
        if (code < kLiterals) {
            const std::uint32_t red = static_cast<std::uint32_t>(group.red.Read(bits));
            const std::uint32_t blue = static_cast<std::uint32_t>(group.blue.Read(bits));
            const std::uint32_t alpha = static_cast<std::uint32_t>(group.alpha.Read(bits));
            if (keep) {
                out[at] = alpha << 24 | red << 16 | static_cast<std::uint32_t>(code) << 8 | blue;
                if (cacheBits > 0) cache.Insert(out[at]);
            }
            ++at;
        } else if (code < kLiterals + kLengthCodes) {
            const std::uint64_t length = PrefixValue(code - kLiterals, bits);
            const std::uint64_t distance =
                Distance(width, PrefixValue(group.distance.Read(bits), bits));
            if (bits.Ended() || distance > at || length > total - at) return false;
            for (std::uint64_t i = at; keep && i < at + length; ++i) {
                out[i] = out[i - distance];  // overlapping copies repeat a run, as LZ77 means
                if (cacheBits > 0) cache.Insert(out[i]);
            }
            at += length;
        } else {
            if (keep) {
                out[at] = cache.At(static_cast<std::uint32_t>(code - kLiterals - kLengthCodes));
                cache.Insert(out[at]);
            }
            ++at;
        }
        if (bits.Ended()) return false;
    }
    return true;
}

std::uint32_t SubSampled(std::uint32_t size, std::uint32_t bits) {
    return static_cast<std::uint32_t>((std::uint64_t{size} + (1u << bits) - 1) >> bits);
}

// libwebp 1.2 makes a table set for every index up to the largest the entropy image names, unless
// that is over 1000 (later versions: 200): then only for the indexes it uses.
EntropyGroups CountGroups(const std::vector<std::uint32_t>& image, int cacheBits) {
    std::vector<bool> used(1u << 16, false);
    EntropyGroups counted;
    counted.cacheBits = cacheBits;
    std::uint32_t distinct = 0;
    for (const std::uint32_t pixel : image) {
        const std::uint32_t index = (pixel >> 8) & 0xffff;
        counted.maxIndex = std::max(counted.maxIndex, index);
        if (!used[index]) {
            used[index] = true;
            ++distinct;
        }
    }
    counted.groups = counted.maxIndex + 1 > 1000 ? distinct : counted.maxIndex + 1;
    return counted;
}

}  // namespace

std::optional<EntropyGroups> ReadEntropyGroups(const std::uint8_t* data, std::size_t size,
                                               std::uint32_t width, std::uint32_t height) {
    Bits bits(data, size);
    std::uint32_t xsize = width;
    unsigned seen = 0;
    while (bits.Read(1) != 0) {
        const std::uint32_t type = bits.Read(2);
        if ((seen & (1u << type)) != 0) return std::nullopt;
        seen |= 1u << type;
        if (type == 0 || type == 1) {  // predictor, cross-colour: a sub-image of block values
            const std::uint32_t block = bits.Read(3) + 2;
            if (!ReadSubImage(bits, SubSampled(xsize, block), SubSampled(height, block), nullptr))
                return std::nullopt;
        } else if (type == 3) {  // colour indexing: a palette, and narrower packed rows after it
            const std::uint32_t colours = bits.Read(8) + 1;
            if (!ReadSubImage(bits, colours, 1, nullptr)) return std::nullopt;
            xsize = SubSampled(xsize, colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3);
        }
        if (bits.Ended()) return std::nullopt;
    }
    int cacheBits = 0;
    if (bits.Read(1) != 0) {
        cacheBits = static_cast<int>(bits.Read(4));
        if (cacheBits < 1 || cacheBits > 11) return std::nullopt;
    }
    if (bits.Read(1) == 0) {
        return bits.Ended() ? std::nullopt : std::optional(EntropyGroups{1, 0, cacheBits});
    }
    const std::uint32_t block = bits.Read(3) + 2;
    std::vector<std::uint32_t> image;
    if (!ReadSubImage(bits, SubSampled(xsize, block), SubSampled(height, block), &image)) {
        return std::nullopt;
    }
    return CountGroups(image, cacheBits);
}

}  // namespace tessaro
