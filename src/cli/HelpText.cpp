#include "cli/HelpText.h"

#include <string_view>

#include "cli/OptionTable.h"

#ifndef TESSARO_VERSION_STRING
#error "TESSARO_VERSION_STRING must be defined by the build"
#endif

namespace tessaro::cli {

const char* UsageLine() {
    return "Usage: tessaro-convert [options] IMAGE...";
}

namespace {

// Headings take the first 21 columns ("  -w, --width N", "      --color WHEN"); a longer one
// puts its text on the next line.
constexpr std::size_t kTextColumn = 21;

std::string Heading(const OptionRow& row) {
    std::string heading = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
    heading += OptionName(row);
    if (row.TakesValue()) heading += " " + std::string(row.valueLabel);
    return heading;
}

void AppendOption(std::string& help, const OptionRow& row) {
    std::string heading = Heading(row);
    if (row.helpBelowHeading || heading.size() >= kTextColumn)
        heading = heading + "\n" + std::string(kTextColumn, ' ');
    else
        heading.resize(kTextColumn, ' ');
    help += heading;
    std::string_view text = row.help;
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
    static const std::string help = MakeHelp();
    return help.c_str();
}

std::string VersionText() {
    return std::string("tessaro-convert ") + TESSARO_VERSION_STRING;
}

}  // namespace tessaro::cli
