#pragma once

// Reads a written document back the way a browser shows its body: the text of each row with the
// colour tags gone and the entities resolved, and the runs the tags make. Independent of the
// engine's own encoder, so the tests that hold a shown form against the page prove something.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::test {

struct BodyRun {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<std::uint32_t> rgb;  // 0xRRGGBB from the tag; none for untagged text

    friend bool operator==(const BodyRun&, const BodyRun&) = default;
};

struct BodyLine {
    std::string text;
    std::vector<BodyRun> runs;
};

// The document's body rows: the lines between "<code>" and "</code>". Empty when the document
// does not have that shape.
inline std::vector<std::string> BodyRows(const std::string& document) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < document.size();) {
        const std::size_t end = document.find("\r\n", at);
        if (end == std::string::npos) return {};
        lines.push_back(document.substr(at, end - at));
        at = end + 2;
    }
    if (lines.size() < 9 || lines[4] != "<code>" || lines[lines.size() - 4] != "</code>") return {};
    return {lines.begin() + 5, lines.end() - 4};
}

// Appends the characters of a cell text, resolving the page's six entities; false for anything
// else that starts with '&' or for a stray tag.
inline bool AppendShown(std::string_view html, std::string& out) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&nbsp;", ' '},  {"&quot;", '"'}, {"&amp;", '&'},
        {"&apos;", '\''}, {"&lt;", '<'},   {"&gt;", '>'}};
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') return false;
        if (html[i] != '&') {
            out += html[i++];
            continue;
        }
        bool known = false;
        for (auto [entity, c] : kEntities) {
            if (html.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return true;
}

// One body row read back; none when it is neither plain text nor a sequence of colour tags.
inline std::optional<BodyLine> ReadBodyRow(std::string_view row) {
    static constexpr std::string_view kOpen = "<font color=\"#";
    static constexpr std::string_view kEnd = "</font>";
    BodyLine line;
    if (row.substr(0, 1) != "<") {
        if (!AppendShown(row, line.text)) return std::nullopt;
        if (!line.text.empty()) line.runs.push_back({0, line.text.size(), std::nullopt});
        return line;
    }
    while (!row.empty()) {
        if (row.substr(0, kOpen.size()) != kOpen || row.size() < kOpen.size() + 8) {
            return std::nullopt;
        }
        const std::string digits(row.substr(kOpen.size(), 6));
        if (row.substr(kOpen.size() + 6, 2) != "\">") return std::nullopt;
        row.remove_prefix(kOpen.size() + 8);
        const std::size_t close = row.find(kEnd);
        if (close == std::string_view::npos) return std::nullopt;
        const std::size_t start = line.text.size();
        if (!AppendShown(row.substr(0, close), line.text)) return std::nullopt;
        line.runs.push_back({start, line.text.size() - start,
                             static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16))});
        row.remove_prefix(close + kEnd.size());
    }
    return line;
}

}  // namespace tessaro::test
