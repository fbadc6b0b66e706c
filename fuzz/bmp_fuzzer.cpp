// Feeds arbitrary bytes to the BMP reader: it may refuse them, never crash or overrun.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/readers/BmpReader.h"
#include "reader_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaro::BmpReader reader;
    tessaro::fuzz::ReadAll(reader, data, size);
    return 0;
}
