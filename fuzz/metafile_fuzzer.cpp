// Feeds arbitrary bytes to both metafile readers; the first byte picks WMF or EMF.
#include <cstdint>

#include "intake/readers/MetafileReader.h"
#include "reader_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    tessaro::MetafileReader reader((data[0] & 1) != 0);
    tessaro::fuzz::ReadAll(reader, data + 1, size - 1);
    return 0;
}
