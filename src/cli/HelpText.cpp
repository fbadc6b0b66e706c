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
           "Turn pictures into HTML character pictures: the picture is scaled to the width\n"
           "in characters and every pixel becomes one character chosen by its lightness.\n"
           "\n"
           "Options:\n"
           "  -w, --width N      characters per line, 0 to 100000 (default 80); the number\n"
           "                     of lines follows from the picture's aspect ratio\n"
           "  -m, --mode MODE    mono (plain characters), acgt (coloured letters A, C, G, T)\n"
           "                     or ascii (coloured characters); default acgt\n"
           "  -o, --output PATH  write to the file PATH, to standard output when PATH is -,\n"
           "                     or into the folder PATH (an existing one, or one ending\n"
           "                     in /, which is created); default: beside each picture,\n"
           "                     its extension changed to .html\n"
           "      --open         open each written document in the desktop's browser,\n"
           "                     with at most four handlers running at once\n"
           "      --ramp         print the 64-character ramp of the mode on one line and exit\n"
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
           "output unless -o names a file, or a folder (where it is called stdin.html).\n"
           "Only one document can go to standard output, so -o - with several pictures is\n"
           "refused. Several pictures need -o to name a folder, or no -o at all. Pictures\n"
           "that would give the same document file are converted only the first time.\n"
           "\n"
           "Documents are written under a temporary name and renamed when complete; a\n"
           "picture that fails leaves no output behind and does not stop the others.\n"
           "\n"
           "Exit status: 0 when every picture was converted, 1 when some failed, 2 for a\n"
           "usage error or when none was converted.\n";
}

std::string VersionText() {
    return std::string("tessaro-convert ") + TESSARO_VERSION_STRING;
}

}  // namespace tessaro::cli
