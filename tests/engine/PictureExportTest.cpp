// The page as a picture: every mosaic cell of the PNG is its symbol's shape in its two colours,
// text cells carry the text font's ink where the page's baseline puts it, cells without colours
// show the page's own, and the SVG shows what the PNG shows.
#include <ft2build.h>
#include <gtest/gtest.h>
#include <png.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Documents.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::Written;

// The text font every case draws with, named by path so that no test depends on fontconfig's
// choice on this machine (fonts-dejavu-core, which install-deps installs).
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

PicturePage PageOf(ExportCell cell) {
    PicturePage page;
    page.cell = cell;
    page.textFont = {kDejaVuMono, 0, "DejaVu Sans Mono"};
    return page;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Pixel At(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return MakePixel(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

// Decoded by libpng's own reader, so a fault of the writer's stream shows here.
Picture ReadPng(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("not a PNG: ") + image.message);
    image.format = PNG_FORMAT_RGB;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        throw std::runtime_error(std::string("damaged PNG: ") + image.message);
    return picture;
}

Picture Png(const CellLines& lines, const PicturePage& page) {
    return ReadPng(Written([&](std::FILE* f) { WritePng(f, lines, page); }));
}

std::uint8_t Mix(std::uint8_t bg, std::uint8_t fg, int ink) {
    return static_cast<std::uint8_t>(std::lround(bg + (fg - bg) * ink / 255.0));
}

Pixel Mix(Pixel bg, Pixel fg, int ink) {
    return MakePixel(Mix(RedOf(bg), RedOf(fg), ink), Mix(GreenOf(bg), GreenOf(fg), ink),
                     Mix(BlueOf(bg), BlueOf(fg), ink));
}

// Colours that differ from cell to cell, so a cell painted in its neighbour's colours shows.
Pixel Colour(int i, int salt) {
    return MakePixel(static_cast<std::uint8_t>(37 * i + salt), static_cast<std::uint8_t>(91 * i),
                     static_cast<std::uint8_t>(255 - 53 * i - salt));
}

// Every symbol of a geometry, one cell each, each in colours of its own.
CellGrid EverySymbol(const SymbolGeometry& geometry) {
    CellGrid grid(static_cast<int>(geometry.symbols.size()), 1);
    for (int i = 0; i < grid.Columns(); ++i)
        grid.At(i, 0) = {geometry.symbols[static_cast<std::size_t>(i)].code, Colour(i, 7),
                         Colour(i, 131), true, true};
    return grid;
}

// The part of a shape's grid a pixel of a W × H cell lies in, the edges at round(W · k / n).
int PartOf(int pixel, int cellSize, int parts) {
    int k = 0;
    while (k + 1 < parts && pixel >= std::lround(static_cast<double>(cellSize) * (k + 1) / parts))
        ++k;
    return k;
}

struct MaskCase {
    const char* name;
    const char* geometry;
    ExportCell cell;
};

class FilledSymbols : public testing::TestWithParam<MaskCase> {};

// Every pixel of a filled symbol's cell is exactly its foreground where its shape inks the part
// the pixel lies in (a shade: the foreground mixed in by the shade's ink), else exactly its
// background: no smoothed edge, no colour from a neighbour, at a cell size whose edges fall on
// whole pixels and at one whose edges must be rounded.
TEST_P(FilledSymbols, EveryPixelIsTheMaskInTheCellsTwoColours) {
    const SymbolGeometry& geometry = *GeometryNamed(GetParam().geometry);
    const ExportCell cell = GetParam().cell;
    const CellGrid grid = EverySymbol(geometry);
    const Picture png = Png(grid, PageOf(cell));
    ASSERT_EQ(png.width, grid.Columns() * cell.width);
    ASSERT_EQ(png.height, cell.height);
    for (int i = 0; i < grid.Columns(); ++i) {
        const Cell& c = grid.At(i, 0);
        const SymbolParts shape = geometry.ShapeAt(static_cast<std::size_t>(i));
        int wrong = 0;
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                const bool inked = shape.Inks(PartOf(x, cell.width, shape.columns),
                                              PartOf(y, cell.height, shape.rows));
                const Pixel expected =
                    inked ? Mix(c.background, c.foreground, shape.ink) : c.background;
                wrong += png.At(i * cell.width + x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "U+" << std::hex << static_cast<unsigned>(c.glyph);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FilledSymbols,
                         testing::Values(MaskCase{"block_8x16", "block", {8, 16}},
                                         MaskCase{"block_7x13", "block", {7, 13}},
                                         MaskCase{"quad_8x16", "quad", {8, 16}},
                                         MaskCase{"quad_7x13", "quad", {7, 13}},
                                         MaskCase{"sextant_8x16", "sextant", {8, 16}},
                                         MaskCase{"sextant_7x13", "sextant", {7, 13}},
                                         MaskCase{"eighths_8x16", "eighths", {8, 16}},
                                         MaskCase{"eighths_7x13", "eighths", {7, 13}},
                                         MaskCase{"shade_8x16", "shade", {8, 16}},
                                         MaskCase{"block_1x1", "block", {1, 1}},
                                         MaskCase{"quad_64x128", "quad", {64, 128}}),
                         test::CaseName<MaskCase>);

class BrailleDots : public testing::TestWithParam<MaskCase> {};

// A dot is round and smoothed, so its pixels are checked where it must and must not be: the
// pixel under an inked dot's middle is nearer the foreground than the background, the pixel
// under an empty dot's middle and every corner of the cell are exactly the background.
TEST_P(BrailleDots, InkedDotsShowAndEmptyOnesDoNot) {
    const SymbolGeometry& geometry = *GeometryNamed("braille");
    const ExportCell cell = GetParam().cell;
    const CellGrid grid = EverySymbol(geometry);
    const Picture png = Png(grid, PageOf(cell));
    const auto distance = [](Pixel a, Pixel b) {
        return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
               std::abs(BlueOf(a) - BlueOf(b));
    };
    for (int i = 0; i < grid.Columns(); ++i) {
        const Cell& c = grid.At(i, 0);
        const SymbolParts shape = geometry.ShapeAt(static_cast<std::size_t>(i));
        const int left = i * cell.width;
        for (int row = 0; row < shape.rows; ++row) {
            for (int column = 0; column < shape.columns; ++column) {
                const int x = left + static_cast<int>((column + 0.5) * cell.width / shape.columns);
                const int y = static_cast<int>((row + 0.5) * cell.height / shape.rows);
                const Pixel p = png.At(x, y);
                if (shape.Inks(column, row)) {
                    EXPECT_LT(distance(p, c.foreground), distance(p, c.background))
                        << "U+" << std::hex << static_cast<unsigned>(c.glyph);
                } else {
                    EXPECT_EQ(p, c.background)
                        << "U+" << std::hex << static_cast<unsigned>(c.glyph);
                }
            }
        }
        for (int corner = 0; corner < 4; ++corner) {
            const int x = left + (corner & 1) * (cell.width - 1);
            const int y = (corner >> 1) * (cell.height - 1);
            EXPECT_EQ(png.At(x, y), c.background);
        }
    }
}

// The dots are the preview's: each a disc of 5/16 of its part's smaller side, so a full braille
// cell inks eight such discs' area, smoothed edges and all.
TEST(BrailleDotsSize, IsThePreviewsDisc) {
    for (const ExportCell cell : {ExportCell{8, 16}, ExportCell{16, 32}, ExportCell{24, 24}}) {
        CellGrid grid(1, 1);
        grid.At(0, 0) = {U'\u28FF', kBlack, kWhite, true, true};
        const Picture png = Png(grid, PageOf(cell));
        double ink = 0;
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x) ink += (255 - RedOf(png.At(x, y))) / 255.0;
        const double radius = 5.0 / 16.0 * std::min(cell.width / 2.0, cell.height / 4.0);
        const double discs = 8 * 3.14159265 * radius * radius;
        EXPECT_NEAR(ink, discs, 0.08 * discs) << cell.width << "x" << cell.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BrailleDots,
                         testing::Values(MaskCase{"braille_8x16", "braille", {8, 16}},
                                         MaskCase{"braille_16x32", "braille", {16, 32}},
                                         MaskCase{"braille_12x18", "braille", {12, 18}}),
                         test::CaseName<MaskCase>);

// The ink of a character as FreeType draws it at eight times the cell's size, averaged down to
// the cell's pixels: the glyph's coverage, found another way than the writer's.
std::vector<double> ReferenceInk(char32_t code, ExportCell cell) {
    constexpr int kFine = 8;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, kDejaVuMono, 0, &face), 0);
    FT_Fixed advance = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, '0'), FT_LOAD_NO_SCALE, &advance);
    // Across: the advance is the cell's width. Down: the em is the share of the cell it is on
    // the page's 8 × 16 cell.
    const double emX =
        static_cast<double>(cell.width) * face->units_per_EM / static_cast<double>(advance);
    const double emY = emX * (cell.height / 16.0) / (cell.width / 8.0);
    FT_Set_Char_Size(face, std::lround(emX * kFine * 64), std::lround(emY * kFine * 64), 72, 72);
    FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int baseline = static_cast<int>(std::lround(cell.height * 12.0 / 16.0)) * kFine;
    std::vector<double> ink(static_cast<std::size_t>(cell.width * cell.height), 0.0);
    for (unsigned by = 0; by < bitmap.rows; ++by) {
        for (unsigned bx = 0; bx < bitmap.width; ++bx) {
            const int x = face->glyph->bitmap_left + static_cast<int>(bx);
            const int y = baseline - face->glyph->bitmap_top + static_cast<int>(by);
            if (x < 0 || y < 0 || x >= cell.width * kFine || y >= cell.height * kFine) continue;
            ink[static_cast<std::size_t>((y / kFine) * cell.width + x / kFine)] +=
                bitmap.buffer[by * static_cast<unsigned>(bitmap.pitch) + bx] /
                static_cast<double>(kFine * kFine);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ink;
}

// Printable ASCII at the page's cell and at a cell of another shape, black on the page's white:
// each cell's ink (255 less its grey) is the glyph's coverage, standing on the page's baseline.
TEST(TextCells, CarryTheTextFontsInkOnThePagesBaseline) {
    for (const ExportCell cell : {ExportCell{8, 16}, ExportCell{12, 18}}) {
        CellGrid grid(95, 1);
        for (int i = 0; i < 95; ++i) grid.At(i, 0).glyph = static_cast<char32_t>(' ' + i);
        const Picture png = Png(grid, PageOf(cell));
        for (int i = 0; i < 95; ++i) {
            const std::vector<double> reference =
                ReferenceInk(static_cast<char32_t>(' ' + i), cell);
            double difference = 0;
            double total = 0;
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    const Pixel p = png.At(i * cell.width + x, y);
                    ASSERT_TRUE(RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p));
                    const double ink = 255 - RedOf(p);
                    difference +=
                        std::abs(ink - reference[static_cast<std::size_t>(y * cell.width + x)]);
                    total += ink;
                }
            }
            const double pixels = cell.width * cell.height;
            EXPECT_LT(difference / pixels, 4.0)
                << "'" << static_cast<char>(' ' + i) << "' at " << cell.width << "x" << cell.height;
            if (i > 0) {
                EXPECT_GT(total, 0.0) << "'" << static_cast<char>(' ' + i) << "'";
            }
        }
    }
}

// The seed's looks export as their page shows them: characters in their pixel's colour (or the
// page's black) on the page's white, never a background of their own.
TEST(SeedLooks, ShowTheirCharactersOnThePagesWhite) {
    const GlyphRamp ramp = test::DistinctRamp({{0, ' '}});
    Raster picture(6, 2);
    for (int i = 0; i < 12; ++i)
        picture.Set(i % 6, i / 6, i % 5 == 0 ? test::GreyForSlot(0) : Colour(i, 3));
    for (const bool coloured : {true, false}) {
        const RampCellLines lines(picture, ramp, coloured);
        const Picture png = Png(lines, PageOf({8, 16}));
        Cell scratch[6];
        for (int line = 0; line < 2; ++line) {
            const Cell* cells = lines.LineCells(line, scratch);
            for (int column = 0; column < 6; ++column) {
                const Pixel ink = coloured ? picture.At(column, line) : kBlack;
                bool inked = false;
                bool offTheLine = false;
                for (int y = 0; y < 16; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        const Pixel p = png.At(column * 8 + x, line * 16 + y);
                        // On the line from white to the ink: white less some share of the ink.
                        bool onLine = false;
                        for (int k = 0; k <= 255 && !onLine; ++k) onLine = Mix(kWhite, ink, k) == p;
                        offTheLine |= !onLine;
                        inked |= p != kWhite;
                    }
                }
                EXPECT_FALSE(offTheLine) << column << "," << line;
                EXPECT_EQ(inked, cells[column].glyph != U' ') << column << "," << line;
            }
        }
    }
}

// A picture of every kind of cell: blocks, quadrants, sextants, shades, braille and text, in
// colours of their own, some cells on the page's background.
CellGrid Mixed(int columns, int lines) {
    static constexpr char32_t kKinds[] = {U'\u2580', U'\u2596', U'\U0001FB00', U'\u2800',
                                          U'A',      U'g',      U'\u2591',     U'#',
                                          U'\u2588', U'\u2845', U'&',          U'<'};
    CellGrid grid(columns, lines);
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < columns; ++x) {
            const char32_t kind = kKinds[(x + 3 * y) % std::size(kKinds)];
            const bool braille = kind >= U'\u2800' && kind <= U'\u28FF';
            grid.At(x, y) = {braille ? kind + static_cast<char32_t>((7 * x + y) % 256) : kind,
                             Colour(x + y, 11), Colour(2 * x + y, 171), true, x % 5 != 0};
        }
    }
    return grid;
}

// What rsvg-convert (librsvg, without any font: it would ignore the SVG's own) draws of the SVG
// is what the PNG export paints, but for the smoothing of edges.
TEST(Svg, RendersAsThePngShowsIt) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const test::TempDir folder;
    test::WriteFile(folder / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                               folder.path() + "/cache</cachedir></fontconfig>\n");
    for (const ExportCell cell : {ExportCell{8, 16}, ExportCell{11, 19}}) {
        const CellGrid grid = Mixed(40, 10);
        const PicturePage page = PageOf(cell);
        test::WriteFile(folder / "picture.svg",
                        Written([&](std::FILE* f) { WriteSvg(f, grid, page); }));
        const std::string command = "FONTCONFIG_FILE='" + (folder / "fonts.conf") +
                                    "' rsvg-convert -o '" + (folder / "rendered.png") + "' '" +
                                    (folder / "picture.svg") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Picture rendered = ReadPng(test::ReadFile(folder / "rendered.png"));
        const Picture painted = Png(grid, page);
        ASSERT_EQ(rendered.width, painted.width);
        ASSERT_EQ(rendered.height, painted.height);
        double difference = 0;
        int far = 0;
        for (std::size_t i = 0; i < painted.rgb.size(); ++i) {
            const int d = std::abs(painted.rgb[i] - rendered.rgb[i]);
            difference += d;
            far += d > 48;
        }
        // Measured: 0.19 on average at 8x16, no channel more than 13 apart.
        EXPECT_LT(difference / static_cast<double>(painted.rgb.size()), 1.0)
            << cell.width << "x" << cell.height;
        EXPECT_LT(far, static_cast<int>(painted.rgb.size() / 1000))
            << cell.width << "x" << cell.height;
    }
}

std::vector<std::string> AllOf(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Neighbouring rectangles of one colour on the same rows become one: a run of full blocks is one
// rectangle, a run of left halves stays a rectangle per cell, with the gaps between them.
TEST(Svg, MergesOnlyRectanglesThatMeet) {
    const struct {
        char32_t symbol;
        std::vector<std::string> rects;  // x and width of each foreground rectangle
    } cases[] = {
        {U'\u2588', {"0 32"}},
        {U'\u258C', {"0 4", "8 4", "16 4", "24 4"}},
        {U'\u2590', {"4 4", "12 4", "20 4", "28 4"}},
        {U'\u2580', {"0 32"}},
    };
    for (const auto& c : cases) {
        CellGrid grid(4, 1);
        for (int x = 0; x < 4; ++x) grid.At(x, 0) = {c.symbol, Colour(1, 2), kWhite, true, false};
        const std::string svg = Written([&](std::FILE* f) { WriteSvg(f, grid, PageOf({8, 16})); });
        std::vector<std::string> found;
        const std::regex re("<rect x=\"([0-9]+)\" y=\"0\" width=\"([0-9]+)\"");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str() + " " + (*it)[2].str());
        EXPECT_EQ(found, c.rects) << std::hex << static_cast<unsigned>(c.symbol);
    }
}

// Each line's characters stay selectable as one invisible text of the line's width, escaped
// for XML; each text glyph is outlined once and used once per cell that shows it.
TEST(Svg, KeepsEachLinesTextAndOutlinesEachGlyphOnce) {
    const CellGrid grid = Mixed(12, 3);
    const std::string svg = Written([&](std::FILE* f) { WriteSvg(f, grid, PageOf({8, 16})); });
    const std::vector<std::string> texts = AllOf(svg, "<text [^>]*>([^<]*)</text>");
    ASSERT_EQ(texts.size(), 3u);
    // ▀ ▖ 🬀 ⠕ A g ░ # █ ⢄ & <
    EXPECT_EQ(texts[0],
              "\xe2\x96\x80\xe2\x96\x96\xf0\x9f\xac\x80\xe2\xa0\x95"
              "Ag\xe2\x96\x91#\xe2\x96\x88\xe2\xa2\x84&amp;&lt;");
    EXPECT_EQ(AllOf(svg, "<text [^>]*textLength=\"([0-9]+)\""),
              (std::vector<std::string>{"96", "96", "96"}));
    EXPECT_EQ(AllOf(svg, "<text [^>]*fill-opacity=\"([0-9.]+)\""),
              (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(AllOf(svg, "<path id=\"(g[0-9A-F]+)\""),
              (std::vector<std::string>{"g23", "g26", "g3C", "g41", "g67"}));
    // 'A', 'g', '#', '&' and '<' are 5 of every 12 cells: 15 in 36.
    EXPECT_EQ(AllOf(svg, "<use (x)link:href").size(), 15u);
}

}  // namespace
}  // namespace tessaro
