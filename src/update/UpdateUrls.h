#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Name of the update archive for a program: the program's file name without its folder, the
// letters A to Z made lower case (no other character changes), the extension replaced by ".zip".
std::string ArchiveNameFor(std::string_view executablePath);

// `path` with the extension of its last component replaced by `extension` (which starts with the
// point), or `extension` appended when it has none. A leading point of a hidden file's name is
// no extension; the folders of the path are never touched.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// Percent-encodes every byte that may not stand in a URL path segment as it is (blanks, letters
// outside ASCII, '%', '?', '#', '/', ...), so a program's name always stays one file name.
std::string EscapePathSegment(std::string_view name);

// URLs of the two update files: the download folder followed by the archive name, with ".ver"
// in place of ".zip" for the version file.
std::string VersionFileUrl(std::string_view downloadBase, std::string_view archiveName);
std::string ArchiveUrl(std::string_view downloadBase, std::string_view archiveName);

}  // namespace tessaro
