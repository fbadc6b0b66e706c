// The styled documents: runs of equal colours merged, SGR forms per palette, HTML spans and
// escapes; and the ramp's cells agree with the ramp documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "engine/Documents.h"
#include "engine/documents/CellLineWriting.h"
#include "engine/ramp/RampCells.h"

namespace tessaro {
namespace {

using test::Written;

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);

Cell Two(char32_t symbol, Pixel fg, Pixel bg) {
    return {symbol, fg, bg, true, true};
}

// One line: ▀ red on blue twice, then ▄ blue on red, then a bare 'a'.
CellGrid Sample() {
    CellGrid grid(4, 1);
    grid.At(0, 0) = Two(U'\u2580', kRed, kBlue);
    grid.At(1, 0) = Two(U'\u2580', kRed, kBlue);
    grid.At(2, 0) = Two(U'\u2584', kBlue, kRed);
    grid.At(3, 0) = {U'a', kBlack, kBlack, false, false};
    return grid;
}

struct AnsiCase {
    const char* name;
    TerminalColours palette;
    std::string expected;
};

class StyledAnsi : public testing::TestWithParam<AnsiCase> {};

TEST_P(StyledAnsi, OneSequencePerRunAndTheResetAtTheEnd) {
    EXPECT_EQ(Written([&](std::FILE* f) { WriteAnsi(f, Sample(), GetParam().palette); }),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StyledAnsi,
    testing::Values(
        AnsiCase{"full", TerminalColours::Full,
                 "\x1b[38;2;255;0;0;48;2;0;0;255m\xe2\x96\x80\xe2\x96\x80"
                 "\x1b[38;2;0;0;255;48;2;255;0;0m\xe2\x96\x84\x1b[39;49ma\x1b[0m\n"},
        AnsiCase{"xterm256", TerminalColours::Xterm256,
                 "\x1b[38;5;196;48;5;21m\xe2\x96\x80\xe2\x96\x80"
                 "\x1b[38;5;21;48;5;196m\xe2\x96\x84\x1b[39;49ma\x1b[0m\n"},
        AnsiCase{
            "basic16", TerminalColours::Basic16,
            "\x1b[91;44m\xe2\x96\x80\xe2\x96\x80\x1b[34;101m\xe2\x96\x84\x1b[39;49ma\x1b[0m\n"}),
    test::CaseName<AnsiCase>);

// Colours set and left unset in every order: a foreground alone, a background alone, neither,
// and a foreground again. A colour that is not set is no colour, whatever value the cell keeps
// for it, so the two bare cells 'c' and 'e' form one run.
CellGrid Mixed() {
    CellGrid grid(5, 1);
    grid.At(0, 0) = {U'a', kRed, kBlack, true, false};
    grid.At(1, 0) = {U'b', kBlack, kBlue, false, true};
    grid.At(2, 0) = {U'c', kBlack, kBlack, false, false};
    grid.At(3, 0) = {U'e', kRed, kBlue, false, false};
    grid.At(4, 0) = {U'd', kRed, kBlack, true, false};
    return grid;
}

TEST(CellRuns, UnsetColoursInEveryOrder) {
    EXPECT_EQ(Written([&](std::FILE* f) { WriteAnsi(f, Mixed(), TerminalColours::Full); }),
              "\x1b[38;2;255;0;0ma\x1b[39;48;2;0;0;255mb\x1b[49mce\x1b[38;2;255;0;0md\x1b[0m\n");
    const std::string page = StyledHtmlBytes(Mixed(), {{SymbolSetName::Ascii}, Backdrop::Light});
    EXPECT_NE(page.find("\r\n<span style=\"color:#FF0000\">a</span>"
                        "<span style=\"background:#0000FF\">b</span>ce"
                        "<span style=\"color:#FF0000\">d</span>\r\n"),
              std::string::npos)
        << page;
    // The ramp's page names foregrounds alone: the background-only cell is bare there.
    EXPECT_NE(
        HtmlBytes(Mixed(), HtmlPage())
            .find("\r\n<font color=\"#FF0000\">a</font>bce<font color=\"#FF0000\">d</font>\r\n"),
        std::string::npos);
}

TEST(StyledText, BareSymbolsInUtf8) {
    CellGrid grid(3, 2);
    grid.At(0, 0).glyph = U'\U0001FB00';
    grid.At(1, 0).glyph = U'\u2800';
    grid.At(2, 0).glyph = U'<';
    EXPECT_EQ(Written([&](std::FILE* f) { WriteText(f, grid); }),
              "\xf0\x9f\xac\x80\xe2\xa0\x80<\n   \n");
    // Without colours the ANSI document is the same bare text.
    EXPECT_EQ(Written([&](std::FILE* f) { WriteAnsi(f, grid, TerminalColours::Full); }),
              "\xf0\x9f\xac\x80\xe2\xa0\x80<\n   \n");
}

TEST(StyledHtml, SpansPerRunEscapesAndTheFontStack) {
    CellGrid grid = Sample();
    grid.At(3, 0).glyph = U'&';
    const std::string page =
        StyledHtmlBytes(grid, {{SymbolSetName::Block, SymbolSetName::Sextant}, Backdrop::Light});
    EXPECT_NE(
        page.find("<span style=\"color:#FF0000;background:#0000FF\">\xe2\x96\x80\xe2\x96\x80</span>"
                  "<span style=\"color:#0000FF;background:#FF0000\">\xe2\x96\x84</span>&amp;\r\n"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(page.find("line-height:14px"), std::string::npos);
    EXPECT_NE(page.find(FontStackFor({SymbolSetName::Sextant})), std::string::npos);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE HTML PUBLIC"));
    EXPECT_TRUE(page.ends_with("</code>\r\n</pre>\r\n</body>\r\n</html>\r\n"));
    // The bytes in memory are the file's.
    EXPECT_EQ(Written([&](std::FILE* f) {
                  WriteHtml(
                      f, grid,
                      StyledPage{{SymbolSetName::Block, SymbolSetName::Sextant}, Backdrop::Light});
              }),
              page);
}

// A page with fonts: the whole head, byte for byte. The fonts' bytes are made up (a WOFF2
// signature and a tail of one or two bytes, so both base64 paddings show); what they are is the
// font code's business, where they go and how they are written is the page's.
struct HeadCase {
    const char* name;
    PageFonts fonts;
    std::string faces;     // the @font-face rules
    std::string families;  // the cells' font-family
};

PageFonts FontsWith(std::vector<std::uint8_t> text, TextFontEmbedding embedding,
                    std::string family) {
    PageFonts fonts;
    fonts.cells = {'w', 'O', 'F', '2', 0xFF};
    fonts.text = std::move(text);
    fonts.textEmbedding = embedding;
    fonts.textFamily = std::move(family);
    return fonts;
}

class EmbeddedHead : public testing::TestWithParam<HeadCase> {};

TEST_P(EmbeddedHead, NamesTheFontsItCarriesAndFixesTheCell) {
    CellGrid grid(2, 1);
    grid.At(0, 0) = Two(U'\u2580', kRed, kBlue);
    grid.At(1, 0) = {U'a', kBlack, kBlack, false, false};
    StyledPage page{{SymbolSetName::Block}, Backdrop::Dark};
    page.fonts = std::make_shared<const PageFonts>(GetParam().fonts);
    const std::string bytes = StyledHtmlBytes(grid, page);
    EXPECT_EQ(bytes,
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
              "\"http://www.w3.org/TR/html4/strict.dtd\">\r\n<html>\r\n<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
              "<style type=\"text/css\">\r\n" +
                  GetParam().faces +
                  "body{background-color:#181818;color:#CCCCCC}\r\n"
                  "pre,code{font-family:" +
                  GetParam().families +
                  ";font-size:16px;line-height:16px;letter-spacing:0;margin:0;"
                  "font-kerning:none;font-variant-ligatures:none;font-synthesis:none}\r\n"
                  "</style>\r\n</head>\r\n<body>\r\n<pre>\r\n<code>\r\n"
                  "<span style=\"color:#FF0000;background:#0000FF\">\xe2\x96\x80</span>a\r\n"
                  "</code>\r\n</pre>\r\n</body>\r\n</html>\r\n");
    // The file's bytes are the memory's.
    EXPECT_EQ(Written([&](std::FILE* f) { WriteHtml(f, grid, page); }), bytes);
}

constexpr const char* kCellFace =
    "@font-face{font-family:\"Tessaro Cells\";src:url(data:font/woff2;base64,d09GMv8=) "
    "format(\"woff2\")}\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, EmbeddedHead,
    testing::Values(
        HeadCase{"text_embedded",
                 FontsWith({'w', 'O', 'F', '2', 1, 2}, TextFontEmbedding::Embedded, "Mono"),
                 std::string("@font-face{font-family:\"Tessaro Text\";src:url(data:font/woff2;"
                             "base64,d09GMgEC) format(\"woff2\");ascent-override:75%;"
                             "descent-override:25%;line-gap-override:0%}\r\n") +
                     kCellFace,
                 "\"Tessaro Text\",\"Tessaro Cells\""},
        // Not carried: the cell font still is, and the text font is named before the stack.
        HeadCase{"licence_forbids", FontsWith({}, TextFontEmbedding::LicenceForbids, "Kept Mono"),
                 kCellFace, "\"Tessaro Cells\",\"Kept Mono\",\"DejaVu Sans Mono\",monospace"},
        // A family name cannot end the CSS string or the style element.
        HeadCase{"family_quoted",
                 FontsWith({}, TextFontEmbedding::Unreadable, "A\"b\\c</style>\nd"), kCellFace,
                 "\"Tessaro Cells\",\"Abc/styled\",\"DejaVu Sans Mono\",monospace"},
        HeadCase{"no_family", FontsWith({}, TextFontEmbedding::Unreadable, ""), kCellFace,
                 "\"Tessaro Cells\",\"DejaVu Sans Mono\",monospace"}),
    test::CaseName<HeadCase>);

TEST(StyledHtml, FontStackNamesAFontForEachSetUsed) {
    EXPECT_EQ(FontStackFor({SymbolSetName::Ascii, SymbolSetName::Block, SymbolSetName::Quad}),
              "\"DejaVu Sans Mono\",monospace");
    EXPECT_EQ(FontStackFor({SymbolSetName::Braille}),
              "\"DejaVu Sans Mono\",\"DejaVu Sans\",monospace");
    EXPECT_NE(FontStackFor({SymbolSetName::Sextant}).find("\"Unifont Upper\""), std::string::npos);
}

TEST(RampCells, WithoutDitheringTheCellsAreTheRampDocumentsCharacters) {
    Raster picture(37, 5);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.Set(
                x, y,
                MakePixel(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 50),
                          static_cast<std::uint8_t>(x * y)));
    const GlyphRamp ramp = test::DistinctRamp();
    const CellGrid cells = RampCells(picture, ramp, {false, Dither::None, TerminalColours::Full});
    EXPECT_EQ(Written([&](std::FILE* f) { WriteText(f, cells); }),
              Written([&](std::FILE* f) { WriteText(f, RampCellLines(picture, ramp, false)); }));
    const CellGrid coloured = RampCells(picture, ramp, {true, Dither::None, TerminalColours::Full});
    EXPECT_EQ(coloured.At(36, 4).foreground, picture.At(36, 4));
}

TEST(RampSlotOf, AgreesWithTheDocumentedForm) {
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 7) {
                const Pixel p =
                    MakePixel(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                              static_cast<std::uint8_t>(b));
                ASSERT_EQ(RampSlotOf(p), LightnessSlot(p));
            }
}

TEST(Utf8, EveryLengthAndTheReplacementForNonScalars) {
    std::string out(5 * kGlyphRoom, '\0');
    char* end = out.data();
    for (char32_t c : {U'A', U'\u00e9', U'\u2588', U'\U0001FB3B'}) end = PutGlyph(end, c);
    end = PutGlyph(end, static_cast<char32_t>(0xD800));
    out.resize(static_cast<std::size_t>(end - out.data()));
    EXPECT_EQ(out, "A\xc3\xa9\xe2\x96\x88\xf0\x9f\xac\xbb\xef\xbf\xbd");
}

}  // namespace
}  // namespace tessaro
