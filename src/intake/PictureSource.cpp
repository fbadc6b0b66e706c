/*
 * Pairs a picture's extension with either a path or a borrowed open file, whose null pointer marks
 * the path case.
 */
#include "intake/PictureSource.h"

#include <utility>

#include "base/Paths.h"

namespace tessaro {

PictureSource::PictureSource(std::string path, std::FILE* file, std::string extension)
    : path_(std::move(path)), file_(file), extension_(std::move(extension)) {}

PictureSource PictureSource::FromPath(std::string path) {
    // Must come before the move, which may leave `path` empty.
    std::string extension = ExtensionOf(path);
    return PictureSource(std::move(path), nullptr, std::move(extension));
}

PictureSource PictureSource::FromOpenFile(std::FILE* seekableFile, std::string_view extension) {
    return PictureSource({}, seekableFile, std::string(extension));
}

}  // namespace tessaro
