/*
 * Path strings are taken apart by finding the last "/" and the last "."; a dot before the file
 * name's start is ignored, while the backup and absolute paths are left to std::filesystem.
 */
#include "base/Paths.h"

#include <filesystem>

namespace tessaro {

std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // In "a.b/c" the last dot is at 1 and the name starts at 4, so the result is empty.
    if (dot == std::string::npos || dot < NameStart(path)) return {};
    return path.substr(dot + 1);
}

std::string ForceHtmlExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= NameStart(path);
    return (hasExtension ? path.substr(0, dot) : path) + ".html";
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    const std::size_t point = path.find_last_of('.');
    // Strictly greater: in "dir/.profile" both are 4, so the whole path is kept.
    const bool hasExtension = point != std::string_view::npos && point > NameStart(path);
    return std::string(path.substr(0, hasExtension ? point : path.size())) + std::string(extension);
}

std::string BackupPathFor(const std::string& path) {
    std::filesystem::path backup(path);
    backup.replace_extension(".bak");
    return backup.string();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

}  // namespace tessaro
