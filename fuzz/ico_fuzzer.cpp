// Feeds arbitrary bytes to the icon reader, including its embedded PNG path.
#include <cstdint>

#include "intake/readers/IcoReader.h"
#include "reader_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessaro::IcoReader reader;
    tessaro::fuzz::ReadAll(reader, data, size);
    return 0;
}
