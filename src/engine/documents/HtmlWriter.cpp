// The HTML pages: the ramp's page as it has always been written, and the styled page.
#include "engine/documents/HtmlWriter.h"

#include <array>
#include <string_view>

#include "base/Format.h"
#include "base/HtmlEscape.h"
#include "engine/documents/CellLineWriting.h"

namespace tessaro {
namespace {

constexpr std::string_view kDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
    "\"http://www.w3.org/TR/html4/strict.dtd\">";
constexpr std::array<std::string_view, 4> kClosing = {"</code>", "</pre>", "</body>", "</html>"};

// The ramp's page marks a coloured run with a font tag, which names a foreground only: its cells
// have no other colour. The styled page marks it with a span naming either colour or both.
constexpr std::string_view kFontOpen = "<font color=\"";
constexpr std::string_view kFontClose = "</font>";
constexpr std::string_view kSpanOpen = "<span style=\"";
constexpr std::string_view kSpanForeground = "color:";
constexpr std::string_view kSpanBackground = "background:";
constexpr std::string_view kSpanClose = "</span>";
constexpr std::string_view kTagEnd = "\">";

// The most a cell can cost on each page, a run of its own with all the colours the page names
// and its longest entity, and the slack the last cell's padded copy needs.
constexpr std::size_t kLongestText = 6;
constexpr std::size_t kFontCellRoom =
    kFontOpen.size() + kHexColourSize + kTagEnd.size() + kFontClose.size() + kLongestText;
constexpr std::size_t kSpanCellRoom = kSpanOpen.size() + kSpanForeground.size() + kHexColourSize +
                                      1 + kSpanBackground.size() + kHexColourSize + kTagEnd.size() +
                                      kSpanClose.size() + kLongestText;
static_assert(kLongestText >= kGlyphRoom);

char* PutTexts(char* out, const Cell* cells, std::size_t count, const HtmlTextTable& texts) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t glyph = cells[i].glyph;
        if (glyph < 0x80) {
            // All eight padded bytes move and the line advances by the text's length: no branch
            // on the text, and the padding lands where the next text goes.
            const HtmlTextTable::Text& text = texts.texts[glyph];
            std::memcpy(out, text.bytes.data(), kHtmlTextRoom);
            out += text.size;
        } else {
            out = PutGlyph(out, glyph);
        }
    }
    return out;
}

void EncodeHtmlLine(const Cell* cells, std::size_t columns, bool styled, std::string& line) {
    const HtmlTextTable& texts =
        HtmlTexts(styled ? HtmlEntities::StyledPage : HtmlEntities::RampPage);
    char* out = Reserve(line, columns * (styled ? kSpanCellRoom : kFontCellRoom) + kHtmlTextRoom);
    ForEachColourRun(cells, columns, [&](const Cell& run, std::size_t start, std::size_t count) {
        const bool foreground = run.foregroundSet;
        const bool background = styled && run.backgroundSet;
        const bool tagged = foreground || background;
        if (tagged && styled) {
            out = Put(out, kSpanOpen);
            if (foreground) out = PutHexColour(Put(out, kSpanForeground), run.foreground);
            if (foreground && background) *out++ = ';';
            if (background) out = PutHexColour(Put(out, kSpanBackground), run.background);
            out = Put(out, kTagEnd);
        } else if (tagged) {
            out = Put(PutHexColour(Put(out, kFontOpen), run.foreground), kTagEnd);
        }
        out = PutTexts(out, cells + start, count, texts);
        if (tagged) out = Put(out, styled ? kSpanClose : kFontClose);
    });
    CutAt(line, out);
}

std::string HexText(Pixel p) {
    std::string text(kHexColourSize, '\0');
    PutHexColour(text.data(), p);
    return text;
}

std::string StyleLine(const StyledPage& page) {
    // 12 px DejaVu Sans Mono is 7.2 px wide and, from its ascent to its descent, 14 px high: a
    // line of 14 px makes the block symbols of neighbouring lines meet.
    const DefaultColours colours = DefaultColoursOn(page.backdrop);
    return Format(
        "<style type=\"text/css\">body{background-color:%s;color:%s}"
        "pre,code{font-family:%s;font-size:12px;line-height:14px;letter-spacing:0;margin:0;"
        "font-variant-ligatures:none}</style>",
        HexText(colours.background).c_str(), HexText(colours.ink).c_str(),
        FontStackFor(page.sets).c_str());
}

// The page's own cell (PageCell), as the embedded fonts draw it: the cell font's and the rescaled
// text font's advance is half an em and their ascent the baseline's share of the em, so the font
// size is the cell's height. The overrides repeat what the fonts' metrics say, for an engine that
// ignores one of them.
constexpr std::string_view kTextFamily = "\"Tessaro Text\"";
constexpr std::string_view kCellFamily = "\"Tessaro Cells\"";
static_assert(PageCell::kWidth * 2 == PageCell::kHeight, "the fonts' advance is half an em");
constexpr int kAscentPercent = 100 * PageCell::kBaseline / PageCell::kHeight;

std::string TextFaceMetrics() {
    return Format("ascent-override:%d%%;descent-override:%d%%;line-gap-override:0%%",
                  kAscentPercent, 100 - kAscentPercent);
}

std::string CellRule() {
    return Format(
        "font-size:%dpx;line-height:%dpx;letter-spacing:0;margin:0;font-kerning:none;"
        "font-variant-ligatures:none;font-synthesis:none",
        PageCell::kHeight, PageCell::kHeight);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, const std::vector<std::uint8_t>& bytes) {
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kBase64[(v >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    const unsigned v = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0u);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
}

std::string FontFace(std::string_view family, const std::vector<std::uint8_t>& woff2,
                     std::string_view descriptors) {
    std::string rule = "@font-face{font-family:";
    rule.append(family).append(";src:url(data:font/woff2;base64,");
    AppendBase64(rule, woff2);
    rule.append(") format(\"woff2\")");
    if (!descriptors.empty()) rule.append(";").append(descriptors);
    return rule + "}";
}

// A family name fontconfig gives, quoted for CSS inside a style element: what could end the
// string or the element is left out.
std::string QuotedFamily(const std::string& family) {
    std::string quoted = "\"";
    for (const char c : family)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>')
            quoted += c;
    return quoted + "\"";
}

// The families of a page with fonts: the embedded text font, else the text font by name and
// today's stack, and the cell font for every mosaic character either way. A page the cell font
// draws alone names it alone.
std::string EmbeddedStack(const StyledPage& page) {
    const PageFonts& fonts = *page.fonts;
    std::string stack;
    if (!fonts.text.empty()) return stack.append(kTextFamily).append(",").append(kCellFamily);
    if (fonts.textEmbedding == TextFontEmbedding::NotNeeded) return std::string(kCellFamily);
    stack.append(kCellFamily).append(",");
    if (!fonts.textFamily.empty()) stack.append(QuotedFamily(fonts.textFamily)).append(",");
    return stack + FontStackFor(page.sets);
}

void WriteEmbeddedStyle(DocumentStream& stream, const StyledPage& page) {
    const DefaultColours colours = DefaultColoursOn(page.backdrop);
    stream.Line("<style type=\"text/css\">");
    if (!page.fonts->text.empty())
        stream.Line(FontFace(kTextFamily, page.fonts->text, TextFaceMetrics()));
    stream.Line(FontFace(kCellFamily, page.fonts->cells, {}));
    stream.Line(Format("body{background-color:%s;color:%s}", HexText(colours.background).c_str(),
                       HexText(colours.ink).c_str()));
    stream.Line(
        Format("pre,code{font-family:%s;%s}", EmbeddedStack(page).c_str(), CellRule().c_str()));
    stream.Line("</style>");
}

}  // namespace

std::string FontStackFor(SymbolSets sets) {
    // DejaVu Sans Mono has ASCII, the blocks and the quadrants. Braille comes from DejaVu Sans;
    // the sextants (Unicode 13's "Symbols for Legacy Computing") from Cascadia Mono where it is
    // installed, else from GNU Unifont's upper planes (Debian's fonts-unifont).
    std::string stack = "\"DejaVu Sans Mono\"";
    if (sets.Has(SymbolSetName::Braille)) stack += ",\"DejaVu Sans\"";
    if (sets.Has(SymbolSetName::Sextant)) stack += ",\"Cascadia Mono\",\"Unifont Upper\"";
    return stack + ",monospace";
}

void WriteHtmlOpening(DocumentStream& stream, const HtmlPage& page,
                      const std::function<void(DocumentStream&)>& headExtra) {
    stream.Line(kDoctype);
    stream.Line("<html>");
    if (page.style || headExtra) {
        stream.Line("<head>");
        stream.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
        if (page.style && page.style->fonts)
            WriteEmbeddedStyle(stream, *page.style);
        else if (page.style)
            stream.Line(StyleLine(*page.style));
        if (headExtra) headExtra(stream);
        stream.Line("</head>");
    }
    for (std::string_view line : {"<body>", "<pre>", "<code>"}) stream.Line(line);
}

void WriteHtmlLines(DocumentStream& stream, const CellLines& lines, const HtmlPage& page) {
    const bool styled = page.style.has_value();
    WriteCellLines(stream, lines, [&](const Cell* cells, std::size_t columns, std::string& line) {
        EncodeHtmlLine(cells, columns, styled, line);
    });
}

void AppendHtmlLine(const Cell* cells, std::size_t columns, bool styled, std::string& line) {
    EncodeHtmlLine(cells, columns, styled, line);
}

std::size_t HtmlCellRoom(bool styled) {
    return styled ? kSpanCellRoom : kFontCellRoom;
}

void WriteHtmlClosing(DocumentStream& stream) {
    for (std::string_view line : kClosing) stream.Line(line);
}

void WriteHtml(std::FILE* out, const CellLines& lines, const HtmlPage& page,
               const std::string& name) {
    DocumentStream stream(out, name);
    WriteHtmlOpening(stream, page);
    WriteHtmlLines(stream, lines, page);
    WriteHtmlClosing(stream);
    stream.Flush();
}

std::string HtmlBytes(const CellLines& lines, const HtmlPage& page) {
    return BytesWrittenBy([&](std::FILE* out) { WriteHtml(out, lines, page); });
}

std::string HtmlDocumentBytes(const Raster& picture, const GlyphRamp& ramp, DocumentMode mode) {
    return HtmlBytes(RampCellLines(picture, ramp, IsColoured(mode)), HtmlPage());
}

std::string StyledHtmlBytes(const CellGrid& grid, const StyledPage& page) {
    return HtmlBytes(grid, page);
}

}  // namespace tessaro
