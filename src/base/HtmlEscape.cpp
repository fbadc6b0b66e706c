/*
 * Builds one table of 256 texts for each page at compile time, both from a single entity list, so
 * a lookup only picks a table and indexes it by byte.
 */
#include "base/HtmlEscape.h"

namespace tessaro {
namespace {

// Each character HTML gives a meaning to, and its entity on either page.
struct Entity {
    char c;
    std::string_view rampPage;
    std::string_view styledPage;
};

constexpr std::array<Entity, 6> kEntities = {{
    {'&', "&amp;", "&amp;"},
    {'<', "&lt;", "&lt;"},
    {'>', "&gt;", "&gt;"},
    {'"', "&quot;", "&quot;"},
    {'\'', "&apos;", "&#39;"},
    {' ', "&nbsp;", " "},
}};

// Every byte first stands for itself, then the listed characters are overwritten, so the loops
// must keep this order.
constexpr HtmlTextTable MakeTable(HtmlEntities entities) {
    HtmlTextTable table{};
    for (int i = 0; i < 256; ++i) {
        HtmlTextTable::Text& text = table.texts[static_cast<std::size_t>(i)];
        text.bytes[0] = static_cast<char>(i);
        text.size = 1;
    }
    for (const Entity& e : kEntities) {
        const std::string_view entity =
            entities == HtmlEntities::RampPage ? e.rampPage : e.styledPage;
        HtmlTextTable::Text& text = table.texts[static_cast<unsigned char>(e.c)];
        // Zeros stay behind the entity as padding; the longest, such as &quot; with 6 bytes, fits
        // kHtmlTextRoom's 8.
        text.bytes = {};
        for (std::size_t k = 0; k < entity.size(); ++k) text.bytes[k] = entity[k];
        text.size = entity.size();
    }
    return table;
}

constexpr HtmlTextTable kRampPage = MakeTable(HtmlEntities::RampPage);
constexpr HtmlTextTable kStyledPage = MakeTable(HtmlEntities::StyledPage);

}  // namespace

const HtmlTextTable& HtmlTexts(HtmlEntities entities) {
    return entities == HtmlEntities::RampPage ? kRampPage : kStyledPage;
}

std::string_view HtmlTextOf(char c, HtmlEntities entities) {
    // A plain char may be negative: byte 0xE4 must index 228, not -28.
    const HtmlTextTable::Text& text = HtmlTexts(entities).texts[static_cast<unsigned char>(c)];
    return {text.bytes.data(), text.size};
}

}  // namespace tessaro
