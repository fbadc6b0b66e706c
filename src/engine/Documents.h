#pragma once
// The document writers, one per format, and what is built on them: the page in memory (the
// clipboard), the page as the preview shows it, and the window's save. Each writer reads lines of
// cells (engine/Cells.h): the ramp's picture as RampCellLines, the symbol styles' and the ramp's
// dithered cells as a CellGrid.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Cells.h"
#include "engine/DocumentMode.h"
#include "engine/Raster.h"
#include "engine/Symbols.h"

namespace tessaro {

struct GlyphRamp;
class GlyphSource;

// Every writer writes UTF-8, one line per line of cells, and flushes out at the end. It raises
// IoError at the first failing write (naming `name`, the file out writes, when given) and
// ResourceError when memory runs out; out keeps what it took before, and is neither opened nor
// closed here.

// Bare glyphs, each line ended by LF.
void WriteText(std::FILE* out, const CellLines& lines, const std::string& name = {});

// For a terminal, each line ended by LF. Each run of cells with the same colours opens with one
// SGR sequence where it changes what the terminal shows, setting its foreground (38) and
// background (48) as `colours` names them (Full: 24-bit; Xterm256: 38;5/48;5 with the palette
// entry nearest the colour, so neighbours with one entry share a sequence; Basic16: 30–37/90–97
// and 40–47/100–107). A colour the run leaves unset where the one before set it goes back to the
// terminal's (39, 49). A line that set any colour ends with the reset, so every line leaves the
// terminal as it found it. With None, or cells without colours, the bare glyphs of WriteText.
void WriteAnsi(std::FILE* out, const CellLines& lines, TerminalColours colours,
               const std::string& name = {});

// The character cell of a styled page, in CSS pixels: every cell of the page's fonts is this
// wide and tall, its baseline this far below its top. The page's fonts, its pictures (PNG, SVG)
// and the aspect a styled page is matched at all read it here, so that they cannot disagree.
struct PageCell {
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 16;
    static constexpr int kBaseline = 12;
    // Width over height: the cell aspect a picture is sampled at to look right on the page.
    static constexpr double kAspect = static_cast<double>(kWidth) / kHeight;
};

// What became of the text font a styled page would embed. Whatever became of it, the page
// embeds the cell font (ours) for its mosaic characters.
enum class TextFontEmbedding {
    Embedded,        // the page carries a subset of it
    LicenceForbids,  // its licence bits forbid embedding a subset: the page names it instead
    NotTrueType,     // CFF outlines, which are not fitted to the cell: the page names it instead
    Unreadable,      // missing, damaged or unreadable: the page names it instead
    NotNeeded,       // the page shows no character of it: the cell font draws every one
};

// The fonts a styled page carries, so that it shows alike whatever fonts its reader has: each a
// WOFF2 subset of just the characters the page shows, the mosaic characters from the cell font
// and every other from the text font the matcher measured, rescaled so its advance is the cell's
// width. Where the text font is not embedded, the page names its family before the font stack.
struct PageFonts {
    std::vector<std::uint8_t> cells;  // WOFF2; never empty
    std::vector<std::uint8_t> text;   // WOFF2; empty unless textEmbedding is Embedded
    TextFontEmbedding textEmbedding = TextFontEmbedding::Embedded;
    std::string textFamily;  // the text font's family name, as fontconfig gives it
    std::string textFile;    // the text font's file, for a warning; empty if fontconfig had none
    int textErrno = 0;       // Unreadable: why the file could not be read; 0 when it is no font
};

// The font the matcher measures the ASCII symbols in (FontconfigCellGlyphSource), as fontconfig
// chooses it: "DejaVu Sans Mono", else any monospace font. A page embeds exactly this file.
struct TextFontFile {
    std::string path;  // empty when fontconfig offers no font at all
    int faceIndex = 0;
    std::string family;
};
TextFontFile MatchedTextFont();

// Where made fonts are kept between runs, chosen by the caller (the engine does no lookup of
// folders). A key is the engine's text naming everything the fonts were made from: the font
// file's path, size, modification time, inode and face, the characters and the format of the
// bytes. load gives the bytes stored under the key, or nothing; bytes it gives that do not
// read back as fonts are a miss, and the fonts are made again and stored. Either may be empty.
struct PageFontCache {
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& key)> load;
    std::function<void(const std::string& key, const std::vector<std::uint8_t>& bytes)> store;
};

// The fonts of the styled page of `lines`, from the text font `text`. A text font that cannot be
// read is no error: the result says so (Unreadable) and the page names it instead. A page of
// mosaic characters alone needs no text font (NotNeeded), and `textFont` is then not called:
// asking fontconfig for it loads its whole configuration, a few milliseconds a page. Raises
// ResourceError when memory runs out.
PageFonts PageFontsFor(const CellLines& lines, const std::function<TextFontFile()>& textFont,
                       const PageFontCache& cache = {});
PageFonts PageFontsFor(const CellLines& lines, const TextFontFile& text,
                       const PageFontCache& cache = {});
// Appends `count` cells to `out` exactly as WriteAnsi writes a line of them, without the line's
// end: from the terminal's own colours, each run's SGR where it changes what is shown, and the
// reset after them if any colour was set. A picture that plays redraws the pieces of its lines
// that changed with it, so that a frame drawn piece by piece shows what WriteAnsi would draw.
void AppendAnsiCells(std::string& out, const Cell* cells, std::size_t count,
                     TerminalColours colours);

// What a styled page needs to know beyond its cells: which symbol sets it shows (its font stack
// names a font that has each), what lies behind them (the page's own colours) and, once made for
// its cells, the fonts it carries. Without fonts the page names fonts only (12 px on 14 px lines).
struct StyledPage {
    SymbolSets sets;
    Backdrop backdrop = Backdrop::Light;
    std::shared_ptr<const PageFonts> fonts{};  // initialized: a page braced without it has none
};

// Which of the two pages an HTML document is. Without a style it is the ramp's page as it has
// always been written: no head, each run with a foreground a <font color="#RRGGBB"> tag (its
// cells have no background, and a background is not shown there), spaces and apostrophes as
// &nbsp; and &apos;. With one, a head that declares UTF-8 and fixes the character
// cell so that block symbols tile without gaps, each coloured run a <span> with its color and
// background, spaces bare and the apostrophe as &#39;. Either way CR LF ends every line,
// runs are those of equal colours, cells without colours are bare text, and &<>" are entities.
struct HtmlPage {
    HtmlPage() = default;
    // Implicit: a styled page is an HTML page.
    HtmlPage(StyledPage styled) : style(std::move(styled)) {}

    std::optional<StyledPage> style;
};

void WriteHtml(std::FILE* out, const CellLines& lines, const HtmlPage& page,
               const std::string& name = {});

// The page WriteHtml writes, as bytes in memory (the clipboard), written by the very code that
// writes files so that the two cannot drift. Raises ResourceError when memory runs out.
std::string HtmlBytes(const CellLines& lines, const HtmlPage& page);
// The ramp's page for picture in mode (coloured unless Monochrome), and a styled page.
std::string HtmlDocumentBytes(const Raster& picture, const GlyphRamp& ramp, DocumentMode mode);
std::string StyledHtmlBytes(const CellGrid& grid, const StyledPage& page);

// A picture that moves, as one page: each line of cells is a stack of the distinct rows it shows
// over the whole animation, each row stored once, and CSS keyframes show the row of the moment
// (visibility, step-end, at the file's timing and number of plays). No script, nothing fetched:
// one self-contained file. Without animation, under prefers-reduced-motion, or in a browser that
// does not animate, the page shows the first frame; hovering the picture pauses it. A finite
// number of plays ends on the last frame, as a GIF does.

// One frame as cells and how long it is shown (a duration of 0 counts as 1 ms). Every frame of an
// animation has the first frame's size.
struct CellFrame {
    const CellLines* cells = nullptr;
    std::uint32_t durationMs = 0;
};

// The frames of an animation in order, made one at a time so the whole never has to be held.
class CellFrames {
  public:
    virtual ~CellFrames() = default;
    // The next frame, or one without cells after the last. Its cells stay valid until the next
    // call. Whatever it raises ends the page, which has written nothing yet.
    virtual CellFrame Next() = 0;
};

// The most a page may be: the page is refused before its first frame rather than grow past it.
inline constexpr std::uint64_t kMaxAnimatedPageBytes = std::uint64_t{512} << 20;

struct AnimatedPage {
    HtmlPage page;
    // How often the whole animation plays: 0 for ever.
    std::uint32_t plays = 0;
    // How many frames the file announced (its timeline), so the page is refused before any frame
    // is made; frames beyond it are still counted against both limits as they come.
    std::uint64_t framesAnnounced = 0;
    // The converter's cell limit, counted over every frame (columns × lines × frames).
    std::uint64_t cellLimit = UINT64_MAX;
    // Off only to measure what storing each row once saves: every line of every frame is then
    // stored as a row of its own.
    bool storeRowsOnce = true;
    // Called after the last frame, before anything is written, with one line that holds each
    // character the frames show once (without colours): what a styled page's fonts are made for.
    std::function<void(HtmlPage& page, const CellLines& shown)> beforeWriting;
};

// The most bytes the animated page of `frames` frames of columns × lines cells can take.
std::uint64_t AnimatedPageBytesAtMost(int columns, int lines, std::uint64_t frames,
                                      const HtmlPage& page);

// Raises ResourceError, reason CellBudgetOver (columns × lines × frames over cellLimit) or
// PageBudgetOver (AnimatedPageBytesAtMost over kMaxAnimatedPageBytes), before anything is made.
void RequireAnimatedPageFits(int columns, int lines, std::uint64_t frames,
                             const AnimatedPage& animated);

// Writes the animated page of frames to out. The rows are kept in a temporary file without a name
// while the frames are made (the keyframes in the page's head need the whole timeline), and the
// page is written after the last frame: a frame that fails leaves out untouched. Raises what
// RequireAnimatedPageFits raises (checked at the first frame with framesAnnounced, and again as
// frames come), IoError for the temporary file or out and ResourceError when memory runs out;
// std::invalid_argument, a caller's fault, when a frame's size differs from the first's or there
// is no frame at all.
void WriteAnimatedHtml(std::FILE* out, CellFrames& frames, const AnimatedPage& animated,
                       const std::string& name = {});

// The CSS font families a styled page names, in order, for the sets it shows.
std::string FontStackFor(SymbolSets sets);

// A run of equal cells as the ramp's page shows it: `length` characters of its line from
// `start`, in `colour`. A photograph makes nearly every character a run of its own, so a run is
// kept small; a line is never longer than a picture is wide, which fits 32 bits.
struct ShownRun {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    Pixel colour = kBlack;

    friend bool operator==(const ShownRun&, const ShownRun&) = default;
};

// One line of the ramp's page: its characters as a reader sees them (the ramp's own characters,
// no entities, no tags) and its runs, which cover the text from left to right without a gap.
struct ShownLine {
    std::string text;
    std::vector<ShownRun> runs;
};

// The body of the ramp's page for the same arguments, one line per pixel row, grouped into runs
// exactly as the page's colour tags are. Monochrome has no tags: each line is one run in black,
// the colour a page gives plain text. A picture without columns gives lines without text or
// runs. Raises ResourceError when memory runs out.
std::vector<ShownLine> ShowDocumentBody(const Raster& picture, const GlyphRamp& ramp,
                                        DocumentMode mode);

// ---- The page as a picture: PNG and SVG ----

// The size of one cell of an exported picture, in pixels. The page's own cell by default, so the
// picture shows what the page shows at 100 %.
struct ExportCell {
    static constexpr int kMaxWidth = 64;
    static constexpr int kMaxHeight = 128;

    int width = PageCell::kWidth;
    int height = PageCell::kHeight;

    friend bool operator==(const ExportCell&, const ExportCell&) = default;
};

// What a picture of a page needs beyond its cells. Mosaic symbols (blocks, quadrants, sextants,
// braille) are drawn from the symbol geometry, exactly in their two colours; every other
// character from the text font, the very file the matcher measured, scaled so that its advance
// is the cell's width and its baseline at 12/16 of the cell's height. A cell that sets no colour
// shows the backdrop's default colours, as the page does.
struct PicturePage {
    ExportCell cell;
    Backdrop backdrop = Backdrop::Light;
    // The text font's file and face, the one the matcher measured (MatchedTextFont()); an empty
    // path asks fontconfig for it.
    TextFontFile textFont;
    // The SVG's fonts for its selectable text (PageFontsFor of the same lines, through the
    // caller's cache); made here, without a cache, when not given. The PNG needs none.
    std::shared_ptr<const PageFonts> fonts;
};

// The picture's size is checked before anything is allocated: columns · width by lines · height
// pixels must stay within kMaxPicturePixels (Error with ErrorReason::PictureTooLarge, nothing
// written). A text font that cannot be read raises Error (NoFont or FontUnusable). Writes fail as
// every writer's do (IoError naming `name`; ResourceError when memory runs out).

// A PNG (8-bit RGB), painted and written a line of cells at a time: the whole picture is never
// held.
void WritePng(std::FILE* out, const CellLines& lines, const PicturePage& page,
              const std::string& name = {});

// An SVG that shows the same in Chromium, Firefox and librsvg: mosaic cells as rectangles and
// dots, text glyphs as outline paths (librsvg ignores fonts embedded in an SVG), and each line's
// text kept selectable, invisible, in the page's embedded text font.
void WriteSvg(std::FILE* out, const CellLines& lines, const PicturePage& page,
              const std::string& name = {});

// The main window's save command from the file onwards. fileName is the name already given its
// ".html". Creates or replaces the file, writes the ramp page's opening lines, builds the ramp
// for mode, takes the picture from copyPicture, writes the rows and the closing lines, closes the
// file and hands its absolute path to openDocument (the window shows it with the desktop's
// opener). Any failure (IoError of a file step, ConversionError of copyPicture, the font's Error)
// stops the save where it happens: the file keeps the lines written so far and openDocument is
// not called. letterSeed fixes the letters of the Letters mode; without it every save draws new
// ones. It lives in the engine, not with the windows, so the converter's tests hold their documents
// against it in every build.
void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      const std::function<void(const std::string&)>& openDocument,
                      std::optional<std::uint64_t> letterSeed = std::nullopt);

}  // namespace tessaro
