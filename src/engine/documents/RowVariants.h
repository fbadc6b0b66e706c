#pragma once
// The distinct rows of each line of an animation and the frames in which each is shown, which is
// what lets the animated page store a row once however many frames repeat it.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessaro {

// Frames [first, end) in which a row is shown.
struct FrameSpan {
    std::uint32_t first = 0;
    std::uint32_t end = 0;

    friend auto operator<=>(const FrameSpan&, const FrameSpan&) = default;
};

// When a row is shown, as spans in rising order that neither touch nor overlap.
using ShownFrames = std::vector<FrameSpan>;

class RowVariants {
  public:
    // With shareRows false every row is a variant of its own (to measure what sharing saves).
    explicit RowVariants(int lines, bool shareRows = true);

    struct Added {
        std::uint32_t variant = 0;  // numbered from 0 across all lines, in the order first seen
        bool isNew = false;         // the first time these bytes were seen in this line
    };

    // Row `line` of frame `frame` shows `bytes`. Frames come in rising order, each line at most
    // once per frame. Rows are told apart by two independent 64-bit hashes of their bytes and
    // their length: a collision would need both to collide in one line.
    Added Add(int line, std::uint32_t frame, std::string_view bytes);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(variants_.size()); }
    // The line a variant belongs to and when it is shown.
    int LineOf(std::uint32_t variant) const { return variants_[variant].line; }
    const ShownFrames& Shown(std::uint32_t variant) const { return variants_[variant].shown; }
    // The variants of a line, in the order they were first seen.
    const std::vector<std::uint32_t>& OfLine(int line) const { return lines_[line].order; }

  private:
    struct Key {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::uint64_t size = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.first; }
    };
    struct Line {
        std::unordered_map<Key, std::uint32_t, KeyHash> byKey;
        std::vector<std::uint32_t> order;
    };
    struct Variant {
        int line = 0;
        ShownFrames shown;
    };

    static Key KeyOf(std::string_view bytes);

    std::vector<Line> lines_;
    std::vector<Variant> variants_;
    bool shareRows_;
};

}  // namespace tessaro
