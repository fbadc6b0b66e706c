/*
 * Builds the converter's usage line, help and version text. The option part of the help is
 * generated from OptionTable, one row at a time, with headings on the left and descriptions
 * aligned in a column of their own; the text before and after it is fixed. The finished help is
 * made on the first request and kept for the rest of the run.
 */
#include "cli/HelpText.h"

#include <string_view>

#include "cli/OptionTable.h"
#include "platform/ProjectVersion.h"

namespace tessaro::cli {

// MakeHelp opens with the same sentence, written out a second time, so a change here has to be
// made there too.
const char* UsageLine() {
    return "Usage: tessaro-convert [options] IMAGE...";
}

namespace {

// Headings take the first 21 columns ("  -w, --width N", "      --color WHEN"); a longer one
// puts its text on the next line.
constexpr std::size_t kTextColumn = 21;

std::string Heading(const OptionRow& row) {
    // Both prefixes are six characters wide, so long names line up whether or not a row has a
    // short one.
    std::string heading = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
    heading += OptionName(row);
    if (row.TakesValue()) heading += " " + std::string(row.valueLabel);
    return heading;
}

void AppendOption(std::string& help, const OptionRow& row) {
    std::string heading = Heading(row);
    // A heading of 21 characters or more would touch its text, so the text moves to the next line,
    // indented by the same 21. "      --cell-aspect R" is exactly 21 and moves; "
    // --scan-limit N" is 20 and would fit with one space to spare, but its row asks for the move
    // through helpBelowHeading.
    if (row.helpBelowHeading || heading.size() >= kTextColumn)
        heading = heading + "\n" + std::string(kTextColumn, ' ');
    else
        heading.resize(kTextColumn, ' ');
    help += heading;
    std::string_view text = row.help;
    // Each line feed inside the text is followed by the indent of the next line. The rest after
    // the last one is added below with its own line feed, so a row's help must not end in one, or
    // a line of blanks would appear.
    for (std::size_t eol; (eol = text.find('\n')) != std::string_view::npos;) {
        help += std::string(text.substr(0, eol + 1)) + std::string(kTextColumn, ' ');
        text.remove_prefix(eol + 1);
    }
    help += std::string(text) + "\n";
}

std::string MakeHelp() {
    std::string help =
        "Usage: tessaro-convert [options] IMAGE...\n"
        "Turn pictures into character pictures (HTML pages, or text for a terminal): the\n"
        "picture is scaled to the width in characters and every pixel becomes one\n"
        "character chosen by its lightness.\n"
        "\n"
        "Options:\n";
    for (const OptionRow& row : OptionTable()) AppendOption(help, row);
    return help +
           "\n"
           "IMAGE - reads the picture from standard input; its document goes to standard\n"
           "output unless -o names a file, or a folder (where it is called stdin.html, or\n"
           "stdin.ans or stdin.txt in those formats).\n"
           "Only one document can go to standard output, so -o - with several pictures is\n"
           "refused. Several pictures need -o to name a folder, or no -o at all. Pictures\n"
           "that would give the same document file are converted only the first time.\n"
           "\n"
           "On a terminal (-o - there, --fit-terminal without -o, or a picture from standard\n"
           "input), an ansi or text document is made to be looked at: it fits the window\n"
           "(its columns, and one line fewer than its rows, at a cell aspect of 0.5), and\n"
           "is drawn in symbols in two colours (block and quad in a UTF-8 locale, else\n"
           "ascii) on the background the terminal reports, else on dark. -w, --cell-aspect\n"
           "and --background win; so do -m, --ramp-kind, --chars, --invert and --symbols,\n"
           "which choose the look: --symbols none is the ramp's own look. Documents for\n"
           "pipes and files keep the defaults above: the page, in acgt.\n"
           "\n"
           "Documents are written under a temporary name and renamed when complete; a\n"
           "picture that fails leaves no output behind and does not stop the others.\n"
           "Without -o, ansi and text documents are written beside the picture as .ans and\n"
           ".txt files. Coloured output on standard output ends with the colour reset even\n"
           "when the run is interrupted.\n"
           "\n"
           "Exit status: 0 when every picture was converted, 1 when some failed, 2 for a\n"
           "usage error or when none was converted.\n";
}

}  // namespace

const char* HelpText() {
    // The string is static so that the returned pointer stays valid after the call; callers must
    // not free it.
    static const std::string help = MakeHelp();
    return help.c_str();
}

std::string VersionText() {
    return std::string("tessaro-convert ") + kVersionText;
}

}  // namespace tessaro::cli
