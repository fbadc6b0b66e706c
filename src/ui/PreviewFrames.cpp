#include "ui/PreviewFrames.h"

namespace tessaro {

std::unique_ptr<PreviewFrames> OpenPreviewFrames(const PreviewSource&, PreviewStyle) {
    return nullptr;
}

}  // namespace tessaro
