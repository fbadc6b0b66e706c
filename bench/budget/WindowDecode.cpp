// The desktop program's decode path for one file (ReadPicture keeps the whole picture), with its
// wall time and the process's peak resident memory, for scripts/budget-bench.sh:
//   window_decode FILE   ->   "<seconds> <peak KiB> <width>x<height>" or "<seconds> <peak KiB>
//   error: ..."
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "intake/ReadWholePicture.h"
#include "intake/ReaderModuleDirectory.h"

namespace {

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_decode FILE\n");
        return 2;
    }
    // Built outside the programs' folders: the TIFF, WebP and GIF readers are the build tree's.
    tessaro::SetReaderModuleDirectory(TESSARO_READER_MODULE_BUILD_DIR);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    try {
        const tessaro::DisplayedPicture picture =
            tessaro::ReadPicture(tessaro::PictureSource::FromPath(argv[1]));
        std::printf("%.2f %ld %dx%d\n", seconds(), PeakKib(), picture.pixels.Width(),
                    picture.pixels.Height());
    } catch (const std::exception& e) {
        std::printf("%.2f %ld error: %s\n", seconds(), PeakKib(), e.what());
        return 1;
    }
    return 0;
}
