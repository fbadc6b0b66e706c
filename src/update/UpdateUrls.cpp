/*
 * Derives the archive's name from the program's path and builds the two download URLs from an
 * archive name. Only the name is escaped; the base is joined as given, so it must already end in a
 * slash.
 */
#include "update/UpdateUrls.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/HexDigits.h"
#include "base/Paths.h"

namespace tessaro {

std::string ArchiveNameFor(std::string_view executablePath) {
    // Only ASCII capitals: bytes of multi-byte characters must stay as they are.
    return ReplaceExtension(AsciiLower(executablePath.substr(NameStart(executablePath))), ".zip");
}

std::string EscapePathSegment(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative table indexes.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // Two digits per byte: a blank, 0x20, becomes "%20".
            out.append(kHexDigits.digits[c], 2);
        }
    }
    return out;
}

std::string VersionFileUrl(std::string_view downloadBase, std::string_view archiveName) {
    return std::string(downloadBase) + EscapePathSegment(ReplaceExtension(archiveName, ".ver"));
}

std::string ArchiveUrl(std::string_view downloadBase, std::string_view archiveName) {
    return std::string(downloadBase) + EscapePathSegment(archiveName);
}

}  // namespace tessaro
