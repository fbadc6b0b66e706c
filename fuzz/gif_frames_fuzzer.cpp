// Feeds arbitrary bytes to the GIF reader's frames: it may refuse them, never crash or overrun.
#include <cstdint>
#include <cstdio>

#include "base/Error.h"
#include "base/File.h"
#include "intake/gif/GifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    const tessaro::FilePtr file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
    if (!file) return 0;
    tessaro::GifReader reader;
    // Small canvases and few frames only: the fuzzer stays fast.
    tessaro::DecodeBudget budget;
    budget.memoryBytes = std::uint64_t{8} << 20;
    budget.framePixels = std::uint64_t{4} << 20;
    reader.SetBudget(budget);
    tessaro::FrameReader* frames = reader.Frames();
    try {
        const tessaro::ImageSize canvas = frames->Start(file.get());
        tessaro::AnimationFrame frame;
        std::uint32_t sum = 0;
        while (frames->Next(frame)) {
            // Touch the whole canvas, so a short one shows under the sanitizers.
            const std::size_t bytes = std::size_t{canvas.width} * canvas.height * 4;
            for (std::size_t i = 0; i < bytes; i += 97) sum += frame.rgba[i];
            sum += bytes != 0 ? frame.rgba[bytes - 1] : 0;
        }
        (void)sum;
    } catch (const tessaro::DecodeError&) {
    } catch (const tessaro::ResourceError&) {
    }
    return 0;
}
