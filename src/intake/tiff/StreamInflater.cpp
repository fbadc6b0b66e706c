/*
 * Prefers the ISA-L inflater and falls back to zlib when it is null.
 */
#include "intake/tiff/StreamInflater.h"

namespace tessaro {

std::unique_ptr<StreamInflater> MakeStreamInflater() {
    if (auto fast = MakeIsalInflater()) {
        return fast;
    }
    return MakeZlibInflater();
}

}  // namespace tessaro
