/*
 * Reads the number at the start of a version file: the leading digits and commas are cut out,
 * checked, and rebuilt with a point for from_chars. For example, "3,5 beta" gives the run "3,5"
 * and then "3.5", while "1,2,3" gives no value.
 */
#include "update/VersionFile.h"

#include <charconv>
#include <string>

namespace tessaro {

std::optional<double> ParseVersionFile(std::string_view content) {
    std::size_t end = 0;
    while (end < content.size() &&
           ((content[end] >= '0' && content[end] <= '9') || content[end] == ',')) {
        ++end;
    }
    const std::string_view run = content.substr(0, end);
    if (run.empty()) return std::nullopt;
    const std::size_t comma = run.find(',');
    if (comma != std::string_view::npos && run.find(',', comma + 1) != std::string_view::npos) {
        return std::nullopt;
    }

    // Rewritten with a point so that from_chars, which ignores the locale, reads it.
    std::string whole(run.substr(0, comma));
    std::string fraction(comma == std::string_view::npos ? std::string_view()
                                                         : run.substr(comma + 1));
    // Both sides of the point get a digit: ",5" becomes "0.5" and "7" becomes "7.0".
    if (whole.empty()) whole = "0";
    if (fraction.empty()) fraction = "0";
    const std::string text = whole + "." + fraction;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tessaro
