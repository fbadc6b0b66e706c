/*
 * Builds message texts as std::string, from printf arguments or from an errno value.
 */
#include "base/Format.h"

#include <cstdarg>
#include <cstdio>
#include <system_error>

namespace tessaro {

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring pass uses up its va_list, so it gets a copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more for vsnprintf's closing NUL, cut off again below.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}

std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

}  // namespace tessaro
