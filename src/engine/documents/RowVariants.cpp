/*
 * Sorts the rows of an animation into numbered variants. Add hashes a row's bytes into a Key and
 * looks it up in that line's own map; a hit extends the known variant's spans, a miss creates a
 * new variant. Only hashes and length are kept, not the bytes, so isNew is the caller's cue to
 * store them. Numbers index variants_, which all lines share, so equal bytes in two lines give two
 * variants.
 */
#include "engine/documents/RowVariants.h"

#include <cstring>

namespace tessaro {
namespace {

// FNV-1a over the bytes.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// A multiply-and-fold hash over eight bytes at a time, unrelated to FNV's byte-wise steps, so the
// two seldom collide together.
std::uint64_t Folded(std::string_view bytes) {
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15u;
    std::uint64_t hash = 0x243f6a8885a308d3u ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    // The last 0 to 7 bytes, padded with zeros: 11 bytes make one word and a tail of 3. The length
    // mixed into the seed tells real trailing zeros from padding.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    hash = (hash ^ tail) * kMultiplier;
    return hash ^ (hash >> 32);
}

}  // namespace

RowVariants::RowVariants(int lines, bool shareRows)
    : lines_(static_cast<std::size_t>(lines)), shareRows_(shareRows) {}

RowVariants::Key RowVariants::KeyOf(std::string_view bytes) {
    return {Fnv1a(bytes), Folded(bytes), bytes.size()};
}

RowVariants::Added RowVariants::Add(int line, std::uint32_t frame, std::string_view bytes) {
    Line& slot = lines_[static_cast<std::size_t>(line)];
    const Key key = shareRows_ ? KeyOf(bytes) : Key{};
    if (shareRows_) {
        const auto found = slot.byKey.find(key);
        if (found != slot.byKey.end()) {
            // Shown in frames 3, 4 and 6, a row gets [3, 5) and [6, 7). back() exists because a
            // variant is created with its first span.
            ShownFrames& shown = variants_[found->second].shown;
            // A row shown again in the very next frame lengthens its span.
            if (shown.back().end == frame)
                shown.back().end = frame + 1;
            else
                shown.push_back({frame, frame + 1});
            return {found->second, false};
        }
    }
    const auto variant = static_cast<std::uint32_t>(variants_.size());
    variants_.push_back({line, {{frame, frame + 1}}});
    slot.order.push_back(variant);
    if (shareRows_) slot.byKey.emplace(key, variant);
    return {variant, true};
}

}  // namespace tessaro
