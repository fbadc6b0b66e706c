/*
 * Draws lines of cells as an SVG picture that carries its own glyph outlines and fonts. WriteSvg
 * first collects the characters shown, then Head writes the fonts, the outlines and the overall
 * background, and Line adds each row of cells in four layers: rectangles, dots, glyphs and
 * invisible selectable text. Later elements paint over earlier ones, so the order of the layers is
 * part of the result. Head must run before Line, because it records which characters have an
 * outline and the glyph layer draws only those.
 */
#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/HtmlEscape.h"
#include "engine/Documents.h"
#include "engine/documents/CellLineWriting.h"
#include "engine/documents/CellPainter.h"
#include "engine/documents/TextFace.h"

namespace tessaro {
namespace {

// The font families of the selectable text, as the styled page names its fonts.
constexpr std::string_view kFontStyle =
    "text{font-family:\"Tessaro Text\",\"Tessaro Cells\",monospace;white-space:pre}";

// Turns each three bytes into four digits of six bits, highest bits first: 4D 61 6E becomes TWFu.
// Empty input appends nothing.
void AppendBase64(std::string& out, const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += kDigits[v >> shift & 63];
    }
    // One or two bytes can be left over, and padding fills the group to four characters: 4D 61
    // gives TWE= and 4D alone gives TQ==. The missing bytes count as zero bits.
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const unsigned v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0u);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += rest == 2 ? kDigits[v >> 6 & 63] : '=';
        out += '=';
    }
}

void AppendFontFace(std::string& out, std::string_view family,
                    const std::vector<std::uint8_t>& woff2) {
    // Without font data no rule is written, and the text falls through to the next family in
    // kFontStyle.
    if (woff2.empty()) return;
    out += "@font-face{font-family:\"";
    out += family;
    out += "\";src:url(data:font/woff2;base64,";
    AppendBase64(out, woff2);
    out += ") format(\"woff2\")}";
}

void AppendColour(std::string& out, Pixel colour) {
    char hex[kHexColourSize];
    PutHexColour(hex, colour);
    // The length is passed explicitly because hex has no room for a terminating zero.
    out.append(hex, kHexColourSize);
}

void AppendNumber(std::string& out, double value) {
    char text[32];
    // Two decimals are always printed, so the trimming stops at the point at the latest and never
    // eats zeros of the whole part: 3.50 becomes 3.5, and 10.00 becomes 10 once the point goes
    // too.
    int n = std::snprintf(text, sizeof text, "%.2f", value);
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    out.append(text, static_cast<std::size_t>(n));
}

// A rectangle of one colour, waiting for the next to join it: neighbours of the same rows and
// colour that meet become one.
struct PendingRect {
    // The right and bottom edges are exclusive, so width is right - left and a neighbour starts
    // exactly at right.
    long left = 0, top = 0, right = 0, bottom = 0;
    Pixel colour = kBlack;
    // Opacity from 0 to 255, where 255 is opaque.
    std::uint8_t ink = 0;
    bool open = false;
};

// Holds back one rectangle so that it can still grow to the right. Call Close before writing
// anything else to the same string and before the run goes out of scope: the destructor does not
// write what is pending.
class RectRun {
  public:
    explicit RectRun(std::string& out) : out_(out) {}

    void Add(long left, long top, long right, long bottom, Pixel colour, std::uint8_t ink) {
        // Only a rectangle that starts where the pending one ends can join, so callers add from
        // left to right. With cells 8 wide, 0 to 8 and then 8 to 16 in one colour give a single
        // rectangle of width 16. A different ink keeps them apart, as one element has one opacity.
        if (pending_.open && pending_.right == left && pending_.top == top &&
            pending_.bottom == bottom && pending_.colour == colour && pending_.ink == ink) {
            pending_.right = right;
            return;
        }
        Close();
        pending_ = {left, top, right, bottom, colour, ink, true};
    }

    void Close() {
        if (!pending_.open) return;
        // Clearing the flag makes a second Close, or a Close with nothing added, do nothing.
        pending_.open = false;
        out_ += "<rect x=\"" + std::to_string(pending_.left) + "\" y=\"" +
                std::to_string(pending_.top) + "\" width=\"" +
                std::to_string(pending_.right - pending_.left) + "\" height=\"" +
                std::to_string(pending_.bottom - pending_.top) + "\" fill=\"";
        AppendColour(out_, pending_.colour);
        out_ += '"';
        // Opaque is the SVG default, so the attribute is left out for it; an ink of 128 gives 128
        // / 255, written as 0.5.
        if (pending_.ink != 255) {
            out_ += " fill-opacity=\"";
            AppendNumber(out_, pending_.ink / 255.0);
            out_ += '"';
        }
        out_ += "/>\n";
    }

  private:
    std::string& out_;
    PendingRect pending_;
};

// The id of a glyph's outline in <defs>.
std::string GlyphId(char32_t code) {
    // The letter in front is needed because an XML id may not start with a digit; U+0041 gives
    // g41. Head and Glyphs both build the name here, so references match definitions.
    char id[16];
    std::snprintf(id, sizeof id, "g%X", static_cast<unsigned>(code));
    return id;
}

// True for characters drawn as rectangles or dots, which therefore need no outline from the text
// font.
bool DrawnByGeometry(char32_t code) {
    return code >= 128 && SymbolPartsOf(code).has_value();
}

// Every character the picture shows, for its glyph outlines and its fonts.
std::set<char32_t> ShownCharacters(const CellLines& lines) {
    // The set keeps each character once and in code point order, so the outlines are written in an
    // order that does not depend on where the characters appear.
    std::set<char32_t> shown;
    std::vector<Cell> scratch(static_cast<std::size_t>(lines.Columns()));
    for (int y = 0; y < lines.Lines(); ++y) {
        // Read the cells through the returned pointer, not through scratch, which is only room for
        // LineCells to use.
        const Cell* cells = lines.LineCells(y, scratch.data());
        for (int x = 0; x < lines.Columns(); ++x) shown.insert(cells[x].glyph);
    }
    return shown;
}

// Keeps references to the page and the stream, so both must outlive it. Call Head once, then Line
// for each line.
class SvgPicture {
  public:
    SvgPicture(const PicturePage& page, DocumentStream& stream)
        : page_(page), defaults_(DefaultColoursOn(page.backdrop)), stream_(stream) {}

    void Head(PictureExtent extent, const std::set<char32_t>& shown, const PageFonts& fonts) {
        const std::string w = std::to_string(extent.width);
        const std::string h = std::to_string(extent.height);
        std::string& out = stream_.Pending();
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out +=
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
            w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<style>";
        AppendFontFace(out, "Tessaro Text", fonts.text);
        AppendFontFace(out, "Tessaro Cells", fonts.cells);
        out += kFontStyle;
        out += "</style>\n<defs>\n";
        for (char32_t code : shown) {
            // Spaces show nothing, and mosaic and Braille symbols are drawn from their parts.
            if (code == U' ' || DrawnByGeometry(code)) continue;
            std::string d = Text().OutlinePath(code);
            // A character without an outline is not recorded, so Glyphs never refers to a missing
            // id; it still appears in the selectable text.
            if (d.empty()) continue;
            out += "<path id=\"" + GlyphId(code) + "\" d=\"" + d + "\"/>\n";
            outlined_.insert(code);
            stream_.EndLine();
        }
        // This rectangle covers the whole picture, which lets Backgrounds skip cells of the same
        // colour.
        out += "</defs>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"";
        AppendColour(out, defaults_.background);
        out += "\"/>";
        stream_.EndLine();
    }

    void Line(const Cell* cells, std::size_t columns, int line) {
        // Widened to long before multiplying, so the product is not computed in int.
        const long top = static_cast<long>(line) * page_.cell.height;
        Backgrounds(cells, columns, top);
        Shapes(cells, columns, top);
        Glyphs(cells, columns, top);
        SelectableText(cells, columns, top);
    }

  private:
    Pixel Foreground(const Cell& c) const { return c.foregroundSet ? c.foreground : defaults_.ink; }
    Pixel Background(const Cell& c) const {
        return c.backgroundSet ? c.background : defaults_.background;
    }

    TextFace& Text() {
        // Built on first use, so a picture made only of spaces and geometric symbols never loads
        // the text font.
        if (!text_) text_ = std::make_unique<TextFace>(page_.textFont, page_.cell);
        return *text_;
    }

    // The backgrounds that differ from the picture's, a rectangle per run of one colour.
    void Backgrounds(const Cell* cells, std::size_t columns, long top) {
        std::string& out = stream_.Pending();
        out += "<g shape-rendering=\"crispEdges\">\n";
        RectRun run(out);
        for (std::size_t x = 0; x < columns; ++x) {
            const Pixel bg = Background(cells[x]);
            // The base rectangle already shows this colour, so the cell only ends the run before
            // it.
            if (bg == defaults_.background) {
                run.Close();
                continue;
            }
            const long left = static_cast<long>(x) * page_.cell.width;
            run.Add(left, top, left + page_.cell.width, top + page_.cell.height, bg, 255);
        }
        // All cell backgrounds are written before the first symbol part, because the parts have to
        // paint over them.
        run.Close();
        // The filled parts of mosaic symbols, whole pixels as the PNG paints them.
        for (std::size_t x = 0; x < columns; ++x) {
            const std::optional<SymbolParts> shape =
                cells[x].glyph < 128 ? std::nullopt : SymbolPartsOf(cells[x].glyph);
            // Dots are left to Shapes, which draws them without crisp edges.
            if (!shape || shape->stroke != PartStroke::Fill) {
                continue;
            }
            const long left = static_cast<long>(x) * page_.cell.width;
            for (const PartRectangle& r : RectanglesOf(*shape)) {
                // Parts that share a grid line get their edge from the same PartEdge call, so they
                // meet without a gap and RectRun can join them, even across cells when colour and
                // ink agree.
                run.Add(left + PartEdge(page_.cell.width, r.left, shape->columns),
                        top + PartEdge(page_.cell.height, r.top, shape->rows),
                        left + PartEdge(page_.cell.width, r.right, shape->columns),
                        top + PartEdge(page_.cell.height, r.bottom, shape->rows),
                        Foreground(cells[x]), shape->ink);
            }
        }
        // Without this the last rectangle would be lost, and it has to land inside the group.
        run.Close();
        out += "</g>";
        stream_.EndLine();
    }

    // Braille's dots, round with smoothed edges.
    void Shapes(const Cell* cells, std::size_t columns, long top) {
        std::string& out = stream_.Pending();
        for (std::size_t x = 0; x < columns; ++x) {
            const std::optional<SymbolParts> shape =
                cells[x].glyph < 128 ? std::nullopt : SymbolPartsOf(cells[x].glyph);
            if (!shape || shape->stroke != PartStroke::Dot) continue;
            const double left = static_cast<double>(x) * page_.cell.width;
            const double radius = DotRadius(page_.cell, *shape);
            for (const PartRectangle& dot : RectanglesOf(*shape)) {
                out += "<circle cx=\"";
                // Adding 0.5 puts the centre in the middle of the dot's share of the cell. In a
                // cell 8 wide with 2 columns, a dot at column 1 lies at 1.5 * 8 / 2 = 6 from the
                // cell's left edge.
                AppendNumber(out, left + (dot.left + 0.5) * page_.cell.width / shape->columns);
                out += "\" cy=\"";
                AppendNumber(out, static_cast<double>(top) +
                                      (dot.top + 0.5) * page_.cell.height / shape->rows);
                out += "\" r=\"";
                AppendNumber(out, radius);
                out += "\" fill=\"";
                AppendColour(out, Foreground(cells[x]));
                out += "\"/>\n";
            }
        }
        stream_.EndLine();
    }

    // The text font's characters, each a use of its outline.
    void Glyphs(const Cell* cells, std::size_t columns, long top) {
        std::string& out = stream_.Pending();
        // All glyphs of a line stand on one baseline, so its position is worked out once.
        const std::string y = std::to_string(top + BaselineOf(page_.cell));
        for (std::size_t x = 0; x < columns; ++x) {
            // Skips everything Head gave no outline: spaces, geometric symbols and characters the
            // font cannot draw.
            if (!outlined_.contains(cells[x].glyph)) continue;
            out += "<use xlink:href=\"#" + GlyphId(cells[x].glyph) + "\" x=\"" +
                   std::to_string(static_cast<long>(x) * page_.cell.width) + "\" y=\"" + y +
                   "\" fill=\"";
            AppendColour(out, Foreground(cells[x]));
            out += "\"/>\n";
        }
        stream_.EndLine();
    }

    // The line's characters, invisible and pinned to the line's width, so that a reader can
    // select and copy the picture's text as the page's.
    void SelectableText(const Cell* cells, std::size_t columns, long top) {
        std::string& out = stream_.Pending();
        // textLength fixes the width whatever font the reader ends up with: 80 columns of 8 pixels
        // give 640, at a font size of 16. xml:space keeps runs of spaces, which would otherwise
        // collapse and shift the text against the picture.
        out += "<text x=\"0\" y=\"" + std::to_string(top + BaselineOf(page_.cell)) +
               "\" font-size=\"" + std::to_string(2 * page_.cell.width) + "\" textLength=\"" +
               std::to_string(static_cast<long>(columns) * page_.cell.width) +
               "\" lengthAdjust=\"spacing\" fill-opacity=\"0\" xml:space=\"preserve\">";
        const HtmlTextTable& texts = HtmlTexts(HtmlEntities::StyledPage);
        for (std::size_t x = 0; x < columns; ++x) {
            const char32_t code = cells[x].glyph;
            if (code < 128) {
                // XML has no place for control characters: they show as spaces.
                const auto& text = texts.texts[code < 32 || code == 127 ? ' ' : code];
                out.append(text.bytes.data(), text.size);
            } else {
                // Grows the string by kGlyphRoom, lets PutGlyph write in place, then cuts back to
                // where it stopped.
                char* end = PutGlyph(Reserve(out, kGlyphRoom), code);
                CutAt(out, end);
            }
        }
        out += "</text>";
    }

    const PicturePage& page_;
    DefaultColours defaults_;
    DocumentStream& stream_;
    // Null until Text() is first called.
    std::unique_ptr<TextFace> text_;
    // Filled by Head and read by Glyphs.
    std::set<char32_t> outlined_;
};

}  // namespace

void WriteSvg(std::FILE* out, const CellLines& lines, const PicturePage& page,
              const std::string& name) {
    const PictureExtent extent = ExtentOf(lines, page.cell);
    try {
        // This is a pass of its own over the lines, since the outlines in the head must be known
        // before the first line is drawn.
        const std::set<char32_t> shown = ShownCharacters(lines);
        std::shared_ptr<const PageFonts> fonts = page.fonts;
        // Fonts supplied with the page are used as they are; otherwise they are made for these
        // lines.
        if (!fonts) fonts = std::make_shared<PageFonts>(PageFontsFor(lines, page.textFont));
        DocumentStream stream(out, name, "\n");
        SvgPicture picture(page, stream);
        picture.Head(extent, shown, *fonts);
        // The counter lives in the lambda and grows by one per call, so lines must arrive in order
        // from 0. The string parameter is unused because SvgPicture appends through the stream's
        // pending text.
        WriteCellLines(stream, lines,
                       [&, line = 0](const Cell* cells, std::size_t columns, std::string&) mutable {
                           picture.Line(cells, columns, line++);
                       });
        stream.Line("</svg>");
        stream.Flush();
    } catch (const std::bad_alloc&) {
        // Covers the whole job, so running out of memory while collecting characters or making
        // fonts is reported the same way as while writing lines.
        throw ResourceError();
    }
}

}  // namespace tessaro
