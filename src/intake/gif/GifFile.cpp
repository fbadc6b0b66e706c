/*
 * Connects giflib to an open C stream through a read callback and turns its error codes into
 * exceptions.
 */
#include "intake/gif/GifFile.h"

#include "base/Error.h"

namespace tessaro {
namespace {

int ReadFromStream(GifFileType* gif, GifByteType* out, int count) {
    if (count <= 0) return 0;
    auto* file = static_cast<std::FILE*>(gif->UserData);
    // At end of file fread returns fewer bytes than asked, which giflib treats as a failed read.
    return static_cast<int>(std::fread(out, 1, static_cast<std::size_t>(count), file));
}

}  // namespace

void FailGif(int code) {
    const char* text = GifErrorString(code);
    throw DecodeError(text != nullptr ? text : "Failed to read GIF file");
}

void GifCloser::operator()(GifFileType* gif) const {
    // A deleter has no way to report a close error, so it is dropped.
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
}

GifPtr OpenGif(std::FILE* file) {
    int error = 0;
    GifPtr gif(DGifOpen(file, ReadFromStream, &error));
    if (!gif) FailGif(error);
    return gif;
}

}  // namespace tessaro
