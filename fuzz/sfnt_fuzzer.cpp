// Feeds arbitrary bytes, as a font file, to what takes fonts apart for a page: the rescaling
// onto the cell grid and the WOFF2 writer. They may refuse the bytes with an Error, never crash
// or read outside them. A font file is the user's (fontconfig's choice), so it is input too.
#include <cstdint>
#include <span>

#include "base/Error.h"
#include "engine/fonts/GlyfRescale.h"
#include "engine/fonts/Woff2Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        (void)tessaro::fonts::Woff2Of(bytes);
    } catch (const tessaro::Error&) {
    }
    try {
        (void)tessaro::fonts::RescaleToCellGrid(bytes);
    } catch (const tessaro::Error&) {
    }
    return 0;
}
