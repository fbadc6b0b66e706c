/*
 * Holds the command line's options as one table and finds rows in it. A row joins an option's
 * names, its help, the words offered for its value and the function that stores that value in a
 * RunRequest. OptionTable builds the rows once and lends them out; FindShortOption and
 * FindLongOption return rows of that same table, so a caller can go from a name to the row and
 * then call its apply function. Help output and completion words come from the same rows, which
 * keeps them in step with what is accepted. ConvertibleKinds supplies the words for --type from
 * the picture registry.
 */
#include "cli/OptionTable.h"

#include <algorithm>

#include "cli/OptionValues.h"
#include "intake/Intake.h"

// A row names only the fields it uses; the others keep the defaults OptionRow gives them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tessaro::cli {

namespace {

// To add an option: a field in RunRequest, a row here (where --help should list it), and its entry
// in the manual page's OPTIONS section; the help, the completion and the tests follow the row.
std::vector<OptionRow> MakeRows() {
    // Shared by --memory-limit and --stdin-limit, whose values are sizes in bytes. The scan and
    // cell limits are counts and list words of their own, though all four values go through
    // ParseLimit.
    const std::vector<std::string_view> sizes = {"64M", "256M", "512M", "1G", "2G", "4G"};
    // Designated initializers must follow the order in which OptionRow declares its fields, or the
    // row does not compile. A row with a valueLabel reads the text handed to apply; a row without
    // one ignores it and sets a flag. Each apply assigns, so calling it again replaces the earlier
    // value instead of adding to it. Where a row has choices, the same table feeds ParseChoice and
    // ChoiceNames, so the words listed are the words parsed. Suggestions are mere examples:
    // --cell-aspect offers 0.5 and 1, while its help allows anything above 0 up to 10.
    return {
        {.shortName = 'w',
         .longName = "width",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.width = ParseWidth(v); },
         .help = "characters per line, 0 to 100000 (default 80; on a\n"
                 "terminal, as wide as fits: see below); the number of\n"
                 "lines follows from the picture's aspect ratio"},
        {.shortName = 'm',
         .longName = "mode",
         .valueLabel = "MODE",
         .apply = [](RunRequest& o, std::string_view v) { o.mode = ParseChoice(kModeChoices, v); },
         .choices = ChoiceNames(kModeChoices),
         .help = "mono (plain characters), acgt (coloured letters A, C, G, T)\n"
                 "or ascii (coloured characters); default acgt (on a\n"
                 "terminal, symbols: see below)"},
        {.shortName = 'f',
         .longName = "format",
         .valueLabel = "FMT",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.format = ParseChoice(kFormatChoices, v); },
         .choices = ChoiceNames(kFormatChoices),
         .help = "html (the page), ansi (coloured text for a terminal) or\n"
                 "text (bare characters, one line per row); default ansi\n"
                 "when the document goes to standard output and that is a\n"
                 "terminal, else html"},
        {.longName = "color",
         .valueLabel = "WHEN",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.colour = ParseChoice(kColourChoices, v); },
         .choices = ChoiceNames(kColourChoices),
         .help = "colours of the ansi format: auto (none when NO_COLOR is\n"
                 "set), always or never; 24-bit when COLORTERM is truecolor\n"
                 "or 24bit, else the nearest of 256; mono has none"},
        {.longName = "cell-aspect",
         .valueLabel = "R",
         .apply = [](RunRequest& o, std::string_view v) { o.cellAspect = ParseCellAspect(v); },
         .suggestions = {"0.5", "1"},
         .help = "lines per pixel row of the scaled picture, above 0 and\n"
                 "at most 10; 0.5 suits a terminal's tall cells (default 1,\n"
                 "on a terminal 0.5)"},
        {.longName = "sample",
         .valueLabel = "HOW",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.sampling = ParseChoice(kSamplingChoices, v); },
         .choices = ChoiceNames(kSamplingChoices),
         .help = "how a character gets its colour and lightness: centre (the\n"
                 "pixel under the middle of its cell) or area (the average\n"
                 "of all the pixels its cell covers); default centre"},
        {.longName = "fit-terminal",
         .apply = [](RunRequest& o, std::string_view) { o.fitTerminal = true; },
         .help = "choose the width so the picture fits the terminal: at\n"
                 "most its columns and one line fewer than its rows, with\n"
                 "a cell aspect of 0.5 unless --cell-aspect says otherwise;\n"
                 "the document goes to standard output unless -o names a\n"
                 "file or a folder"},
        {.longName = "ramp-kind",
         .valueLabel = "KIND",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.rampKind = ParseChoice(kRampKindChoices, v); },
         .choices = ChoiceNames(kRampKindChoices),
         .help = "measured (the font's glyphs at their measured slots),\n"
                 "fitted (its glyphs spread evenly over all 64 slots) or\n"
                 "letters (A, C, G, T); default: the mode's own"},
        {.longName = "chars",
         .valueLabel = "STRING",
         .apply = [](RunRequest& o, std::string_view v) { o.chars = ParseChars(v); },
         .help = "your own ramp, sparsest character first, spread over the\n"
                 "64 slots; printable ASCII only"},
        {.longName = "invert",
         .apply = [](RunRequest& o, std::string_view) { o.invert = true; },
         .help = "turn the ramp round: dense characters for light pixels,\n"
                 "for dark terminal backgrounds"},
        {.longName = "symbols",
         .valueLabel = "SETS",
         .apply = [](RunRequest& o, std::string_view v) { o.symbols = ParseSymbols(v); },
         .suggestions = {"ascii", "block", "quad", "sextant", "braille", "block,sextant", "none"},
         .help = "draw shapes that follow the picture, each cell a symbol\n"
                 "in two colours: a comma list of ascii, block, quad,\n"
                 "sextant (a page shows them with the font of Debian's\n"
                 "fonts-unifont) and braille; none is the ramp's own look,\n"
                 "as a page has it, on a terminal too; UTF-8 output; -m\n"
                 "mono draws the shapes in tone alone"},
        {.longName = "fg-only",
         .apply = [](RunRequest& o, std::string_view) { o.foregroundOnly = true; },
         .help = "colour only the symbols, leaving the background to the\n"
                 "terminal or the page; needs symbols in colour (not -f\n"
                 "text, -m mono or --color never)"},
        {.longName = "dither",
         .valueLabel = "HOW",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.dither = ParseChoice(kDitherChoices, v); },
         .choices = ChoiceNames(kDitherChoices),
         .help = "none, ordered (a fixed pattern, steady from frame to\n"
                 "frame) or diffusion (the best stills): spread what the\n"
                 "ramp, the symbols or the palette cannot show"},
        {.longName = "palette",
         .valueLabel = "COLOURS",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.palette = ParseChoice(kPaletteChoices, v); },
         .choices = ChoiceNames(kPaletteChoices),
         .help = "the colours used: full (24-bit), 256 (xterm's) or 16\n"
                 "(the basic ANSI colours); default: what the terminal\n"
                 "takes, full in a page"},
        {.longName = "background",
         .valueLabel = "SHADE",
         .apply = [](RunRequest& o,
                     std::string_view v) { o.background = ParseChoice(kBackgroundChoices, v); },
         .choices = ChoiceNames(kBackgroundChoices),
         .help = "what is behind the characters: dark, light or auto (ask\n"
                 "the terminal when standard input and output are one);\n"
                 "symbols are matched against it, and on dark a ramp\n"
                 "turns round (--invert still forces that); on a terminal\n"
                 "the default is auto, and dark when it does not answer"},
        {.longName = "frame",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.frame = ParseFrame(v); },
         .suggestions = {"1"},
         .help = "draw frame N of a picture that moves (1 is the first) as\n"
                 "a still, in any format; a picture of fewer frames fails;\n"
                 "without it a file or pipe gets the first frame"},
        {.longName = "loop",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.loop = ParseLoop(v); },
         .suggestions = {"0", "1"},
         .help = "play an animation N times in all, 0 for ever, whatever\n"
                 "the file says; a still picture ignores it"},
        {.shortName = 'o',
         .longName = "output",
         .valueLabel = "PATH",
         .apply = [](RunRequest& o, std::string_view v) { o.output = std::string(v); },
         .completesFiles = true,
         .help = "write to the file PATH, to standard output when PATH is -,\n"
                 "or into the folder PATH (an existing one, or one ending\n"
                 "in /, which is created); default: beside each picture,\n"
                 "its extension changed to .html (with --fit-terminal,\n"
                 "standard output)"},
        {.longName = "open",
         .apply = [](RunRequest& o, std::string_view) { o.open = true; },
         .help = "open each written document in the desktop's browser,\n"
                 "with at most four handlers running at once"},
        {.longName = "ramp",
         .apply = [](RunRequest& o, std::string_view) { o.printRamp = true; },
         .help = "print the 64-character ramp in use on one line and exit"},
        {.longName = "seed",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.letterSeed = ParseLetterSeed(v); },
         .help = "fix the letters of the acgt ramp for reproducible output;\n"
                 "without it every document draws fresh letters"},
        {.shortName = 'j',
         .longName = "jobs",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.jobs = ParseJobs(v); },
         .help = "convert up to N pictures at once, 1 to 1024 (default: the\n"
                 "number of cores); fewer when N times the memory limit\n"
                 "exceeds the free memory (MemAvailable), but at least one"},
        {.longName = "type",
         .valueLabel = "EXT",
         .apply = [](RunRequest& o, std::string_view v) { o.stdinType = ParseType(v); },
         .suggestions = ConvertibleKinds(),
         .help = "kind of the picture on standard input: png, jpg, jpeg, bmp,\n"
                 "tif, tiff, ico, gif or webp; needed when IMAGE is -"},
        {.longName = "memory-limit",
         .valueLabel = "SIZE",
         .apply = [](RunRequest& o, std::string_view v) { o.memoryLimit = ParseLimit(v); },
         .suggestions = sizes,
         .help = "working memory one picture may take while it is decoded\n"
                 "(default 256M); a picture needing more is refused"},
        {.longName = "scan-limit",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.scanLimit = ParseLimit(v); },
         .suggestions = {"16M", "64M", "256M"},
         .help = "decoding work one progressive JPEG may take, in 8x8 blocks\n"
                 "summed over its scans (default 64M); more is refused",
         .helpBelowHeading = true},
        {.longName = "cell-limit",
         .valueLabel = "N",
         .apply = [](RunRequest& o, std::string_view v) { o.cellLimit = ParseLimit(v); },
         .suggestions = {"100M", "400M"},
         .help = "characters one document may have, width times lines\n"
                 "(default 100M); a larger document is refused",
         .helpBelowHeading = true},
        {.longName = "stdin-limit",
         .valueLabel = "SIZE",
         .apply = [](RunRequest& o, std::string_view v) { o.stdinLimit = ParseLimit(v); },
         .suggestions = sizes,
         .help = "the most standard input may hold (default 1G); it is\n"
                 "copied to a temporary file in $TMPDIR (else /tmp)\n"
                 "SIZE is a number of bytes, or of KiB, MiB, GiB, TiB with\n"
                 "the suffix K, M, G or T"},
        {.shortName = 'q',
         .longName = "quiet",
         .apply = [](RunRequest& o, std::string_view) { o.quiet = true; },
         .help = "no progress line (errors are still reported)"},
        {.longName = "version",
         .apply = [](RunRequest& o, std::string_view) { o.showVersion = true; },
         .help = "print the version and exit"},
        {.shortName = 'h',
         .longName = "help",
         .apply = [](RunRequest& o, std::string_view) { o.showHelp = true; },
         .help = "print this help and exit"},
    };
}

// Words the options an abbreviation could stand for, for the error that FindLongOption throws. The
// names carry their dashes and keep the order of the table: for "cell" they are --cell-aspect and
// --cell-limit.
std::string Candidates(const std::vector<const OptionRow*>& rows) {
    std::vector<std::string> names;
    for (const OptionRow* row : rows) names.push_back(OptionName(*row));
    return ListOfAlternatives({names.begin(), names.end()});
}

}  // namespace

// The span does not own the rows; it looks into a table that lives until the program ends. Callers
// may therefore keep it, or pointers and references to single rows, without copying anything.
std::span<const OptionRow> OptionTable() {
    // Built by the first call, and the language makes that safe when several threads arrive
    // together. The vector is const and never grows, so no row moves once it has been handed out.
    // A plain local vector would leave the returned span pointing at destroyed rows.
    static const std::vector<OptionRow> rows = MakeRows();
    return rows;
}

// The table stores long names without dashes, which is also the form FindLongOption compares. This
// adds them for text meant for people, such as the help's headings and the lists in errors.
std::string OptionName(const OptionRow& row) {
    return "--" + std::string(row.longName);
}

// Returns null for an unknown letter and leaves the error to the caller, unlike FindLongOption,
// which throws. Letters are compared exactly, so 'W' does not find the row of 'w'.
const OptionRow* FindShortOption(char letter) {
    // Rows without a short name hold '\0' there. The extra test keeps a '\0' passed as `letter`
    // from matching the first of them, which is --color.
    for (const OptionRow& row : OptionTable())
        if (row.shortName != '\0' && row.shortName == letter) return &row;
    return nullptr;
}

// Finds an option by its full name or by any beginning that fits one row alone: "wi" gives
// --width. The name comes without its dashes and must hold nothing else, since a value still
// attached to it would match no row. A new row can make a beginning ambiguous that used to be
// accepted: "l" means --loop just as long as no other long name starts with that letter.
const OptionRow& FindLongOption(std::string_view name) {
    std::vector<const OptionRow*> abbreviated;
    for (const OptionRow& row : OptionTable()) {
        // A full name wins at once, even when it also begins another name. "ramp" first meets
        // --ramp-kind, which stands earlier in the table and is noted as a candidate, and then its
        // own row, which is returned. Without this test --ramp could not be given at all, as it
        // would be reported as ambiguous.
        if (row.longName == name) return row;
        // The search goes on after a candidate is noted, because an exact match may still follow.
        // Every name starts with the empty string, so an empty `name` is kept out here; it ends as
        // the unknown option "--" and not as a list of the whole table.
        if (!name.empty() && row.longName.starts_with(name)) abbreviated.push_back(&row);
    }
    const std::string shown = "--" + std::string(name);
    // No row begins with the name, so there is nothing to suggest and the error just repeats what
    // was typed.
    if (abbreviated.empty()) throw UsageError("unknown option " + shown);
    // Two or more rows fit, and picking one would make the meaning depend on the table's order.
    // The error lists them all, so the user can see how much more to type: "se" is enough for
    // --seed, while "s" also fits --sample and others.
    if (abbreviated.size() > 1)
        throw UsageError("option " + shown + " is ambiguous: it could be " +
                         Candidates(abbreviated));
    // Exactly one candidate is left. The vector holds pointers into the static table, so the
    // reference outlives it.
    return *abbreviated.front();
}

// Lists the extensions offered for --type: the converter's registered kinds without the metafiles,
// which cannot be rendered. The help of --type spells the same kinds out by hand, so a newly
// registered kind has to be written there as well.
std::vector<std::string_view> ConvertibleKinds() {
    std::vector<std::string_view> kinds;
    const auto registered = RegisteredKinds(KindSet::Converter);
    // Walked backwards, as the list in the converter's error messages is, so both name the kinds
    // in the same order: png first and webp last, with emf and wmf dropped from between ico and
    // gif.
    for (auto it = registered.rbegin(); it != registered.rend(); ++it)
        if (it->kind != PictureKind::Metafile) kinds.push_back(it->extension);
    return kinds;
}

}  // namespace tessaro::cli
