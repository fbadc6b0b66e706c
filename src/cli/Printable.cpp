/*
 * Copies text while turning control characters and invalid bytes into visible escapes. The loop
 * takes plain ASCII first, then ASCII controls, then whatever DecodeUtf8 makes of the rest.
 */
#include "cli/Printable.h"

#include <cstdint>
#include <cstdio>

#include "base/Utf8.h"

namespace tessaro::cli {

namespace {

void AppendHex(std::string& out, const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\t')
                out += "\\t";
            else if (c == '\r')
                out += "\\r";
            else
                AppendHex(out, "\\x%02x", c);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) {
            // Only one byte is escaped and decoding resumes at the next, so a valid character
            // after a stray byte survives.
            AppendHex(out, "\\x%02x", c);
            ++i;
        } else if (code <= 0x9F) {
            AppendHex(out, "\\u%04x", code);
            i += length;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace tessaro::cli
