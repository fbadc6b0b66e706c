// Feeds arbitrary bytes to the GIF reader: it may refuse them, never crash or overrun.
#include <cstdint>
#include <cstdio>

#include "intake/gif/GifReader.h"
#include "reader_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaro::GifReader reader;
    tessaro::fuzz::ReadAll(reader, data, size);
    return 0;
}
