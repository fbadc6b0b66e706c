#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Name of the update archive for a program: the program's file name without its folder, the
// letters A to Z made lower case (no other character changes), the extension replaced by ".zip".
std::string ArchiveNameFor(std::string_view executablePath);

// Percent-encodes every byte that may not stand in a URL path segment as it is (blanks, letters
// outside ASCII, '%', '?', '#', '/', ...), so a program's name always stays one file name.
std::string EscapePathSegment(std::string_view name);

// URLs of the two update files: the download folder followed by the archive name, with ".ver"
// in place of ".zip" for the version file.
std::string VersionFileUrl(std::string_view downloadBase, std::string_view archiveName);
std::string ArchiveUrl(std::string_view downloadBase, std::string_view archiveName);

}  // namespace tessaro
