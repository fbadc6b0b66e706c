// A program that plays the tests' moving square on its standard output, as the converter plays a
// picture that moves, with the converter's interrupt cleanup: the pseudo-terminal tests stop,
// interrupt and resize it. Arguments: frames, milliseconds a frame, plays (0: for ever), columns,
// lines.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "MovingSquare.h"
#include "base/Error.h"
#include "base/Interrupts.h"

int main(int argc, char** argv) {
    tessaro::InstallInterruptCleanup();
    if (argc != 6) return 2;
    tessaro::cli::test::MovingSquare frames(std::atoi(argv[1]),
                                            std::chrono::milliseconds(std::atoi(argv[2])));
    frames.columns_ = std::atoi(argv[4]);
    frames.lines_ = std::atoi(argv[5]);
    try {
        tessaro::cli::PlayAnimation(STDOUT_FILENO, frames,
                                    {.plays = static_cast<std::uint32_t>(std::atoi(argv[3]))});
    } catch (const tessaro::Error& e) {
        std::fprintf(stderr, "play-probe: %s\n", e.what());
        return 1;
    }
    return 0;
}
