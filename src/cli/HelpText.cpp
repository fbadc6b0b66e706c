#include "cli/HelpText.h"

#ifndef TESSARO_VERSION_STRING
#error "TESSARO_VERSION_STRING must be defined by the build"
#endif

namespace tessaro::cli {

const char* UsageLine() {
    return "Usage: tessaro-convert [options] IMAGE...";
}

const char* HelpText() {
    return "Usage: tessaro-convert [options] IMAGE...\n"
           "Turn pictures into character pictures (HTML pages, or text for a terminal): the\n"
           "picture is scaled to the width in characters and every pixel becomes one\n"
           "character chosen by its lightness.\n"
           "\n"
           "Options:\n"
           "  -w, --width N      characters per line, 0 to 100000 (default 80, or the\n"
           "                     terminal's width for an ansi or text document going to\n"
           "                     one); the number of lines follows from the picture's\n"
           "                     aspect ratio\n"
           "  -m, --mode MODE    mono (plain characters), acgt (coloured letters A, C, G, T)\n"
           "                     or ascii (coloured characters); default acgt\n"
           "  -f, --format FMT   html (the page), ansi (coloured text for a terminal) or\n"
           "                     text (bare characters, one line per row); default ansi\n"
           "                     when the document goes to standard output and that is a\n"
           "                     terminal, else html\n"
           "      --color WHEN   colours of the ansi format: auto (none when NO_COLOR is\n"
           "                     set), always or never; 24-bit when COLORTERM is truecolor\n"
           "                     or 24bit, else the nearest of 256; mono has none\n"
           "      --cell-aspect R\n"
           "                     lines per pixel row of the scaled picture, above 0 and\n"
           "                     at most 10; 0.5 suits a terminal's tall cells (default 1)\n"
           "      --fit-terminal choose the width so the picture fits the terminal: at\n"
           "                     most its columns and one line fewer than its rows, with\n"
           "                     a cell aspect of 0.5 unless --cell-aspect says otherwise\n"
           "      --ramp-kind KIND\n"
           "                     measured (the font's glyphs at their measured slots),\n"
           "                     fitted (its glyphs spread evenly over all 64 slots) or\n"
           "                     letters (A, C, G, T); default: the mode's own\n"
           "      --chars STRING your own ramp, sparsest character first, spread over the\n"
           "                     64 slots; printable ASCII only\n"
           "      --invert       turn the ramp round: dense characters for light pixels,\n"
           "                     for dark terminal backgrounds\n"
           "  -o, --output PATH  write to the file PATH, to standard output when PATH is -,\n"
           "                     or into the folder PATH (an existing one, or one ending\n"
           "                     in /, which is created); default: beside each picture,\n"
           "                     its extension changed to .html\n"
           "      --open         open each written document in the desktop's browser,\n"
           "                     with at most four handlers running at once\n"
           "      --ramp         print the 64-character ramp in use on one line and exit\n"
           "      --seed N       fix the letters of the acgt ramp for reproducible output;\n"
           "                     without it every document draws fresh letters\n"
           "  -j, --jobs N       convert up to N pictures at once, 1 to 1024 (default: the\n"
           "                     number of cores); fewer when N times the memory limit\n"
           "                     exceeds the free memory (MemAvailable), but at least one\n"
           "      --type EXT     kind of the picture on standard input: png, jpg, jpeg, bmp,\n"
           "                     tif, tiff, ico, gif or webp; needed when IMAGE is -\n"
           "      --memory-limit SIZE\n"
           "                     working memory one picture may take while it is decoded\n"
           "                     (default 256M); a picture needing more is refused\n"
           "      --scan-limit N\n"
           "                     decoding work one progressive JPEG may take, in 8x8 blocks\n"
           "                     summed over its scans (default 64M); more is refused\n"
           "      --stdin-limit SIZE\n"
           "                     the most standard input may hold (default 1G); it is\n"
           "                     copied to a temporary file in $TMPDIR (else /tmp)\n"
           "                     SIZE is a number of bytes, or of KiB, MiB, GiB, TiB with\n"
           "                     the suffix K, M, G or T\n"
           "  -q, --quiet        no progress line (errors are still reported)\n"
           "      --version      print the version and exit\n"
           "  -h, --help         print this help and exit\n"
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

std::string VersionText() {
    return std::string("tessaro-convert ") + TESSARO_VERSION_STRING;
}

}  // namespace tessaro::cli
