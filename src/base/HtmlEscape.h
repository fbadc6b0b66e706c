#pragma once
// The one place that says how a page writes the characters HTML gives a meaning to.

#include <array>
#include <cstddef>
#include <string_view>

namespace tessaro {

// The two pages' ways of writing those characters. Both keep & < > " as entities; they differ in
// the space and the apostrophe, and each page has always written them its own way.
enum class HtmlEntities {
    // The ramp's page: every space as &nbsp; (a run of spaces keeps its width in any reader) and
    // the apostrophe as &apos;.
    RampPage,
    // The styled page: spaces as they are (its <pre> keeps them), the apostrophe as &#39;.
    StyledPage,
};

// The text a character of the printable ASCII range, or any byte, stands for on a page: its
// entity, or the character itself (an empty view never; a view into static storage).
std::string_view HtmlTextOf(char c, HtmlEntities entities);

// The same texts for every byte value, each padded to kHtmlTextRoom bytes, so that a writer can
// copy a character's text with one fixed-size copy and advance by its length.
inline constexpr std::size_t kHtmlTextRoom = 8;
struct HtmlTextTable {
    struct Text {
        std::array<char, kHtmlTextRoom> bytes{};
        std::size_t size = 0;
    };
    std::array<Text, 256> texts;
};
const HtmlTextTable& HtmlTexts(HtmlEntities entities);

}  // namespace tessaro
