/*
 * Turns the text given for one option into a typed value, or raises UsageError. Whole numbers go
 * through ParseWhole and sizes through ParseSize, which both report failure as an empty optional;
 * the readers here add the range check and the message. They keep no state between calls, so the
 * order of calls does not matter.
 */
#include "cli/OptionValues.h"

namespace tessaro::cli {

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

// The first name is tested for before the last, so a single name gets no separator: "mono" stays
// "mono", while mono, acgt and ascii give "mono, acgt or ascii". An empty list gives an empty
// string.
std::string ListOfAlternatives(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ")) +
                std::string(names[i]);
    return list;
}

int ParseWidth(std::string_view text) {
    const auto value = ParseWhole<long long>(text);
    // The range is checked on the long long, before the cast, so 4294967296 is refused instead of
    // being narrowed to some other int.
    if (!value || *value < 0 || *value > kMaxWidth)
        throw UsageError("must be a whole number from 0 to " + std::to_string(kMaxWidth) +
                         ", not " + Quoted(text));
    return static_cast<int>(*value);
}

double ParseCellAspect(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // !(value > 0) also refuses NaN, which from_chars can read and which value <= 0 would let
    // through. The fixed format stops at an exponent, so "1e1" leaves ptr short of end and is
    // refused.
    if (text.empty() || ec != std::errc() || ptr != end || !(value > 0) || value > kMaxCellAspect)
        throw UsageError("must be a number above 0 and at most 10, such as 0.5, not " +
                         Quoted(text));
    return value;
}

// A ramp of the user's own: printable ASCII only, as every writer prints every character as it
// is. Other bytes (UTF-8 too) are refused rather than shown as something the user did not type.
std::string ParseChars(std::string_view text) {
    if (text.empty()) throw UsageError("needs at least one character");
    for (char c : text) {
        if (c < ' ' || c > '~')
            throw UsageError("takes printable ASCII characters only (space to ~)");
    }
    return std::string(text);
}

unsigned ParseJobs(std::string_view text) {
    const auto value = ParseWhole<long long>(text);
    if (!value || *value < 1 || *value > kMaxJobs)
        throw UsageError("must be a whole number from 1 to " + std::to_string(kMaxJobs) + ", not " +
                         Quoted(text));
    return static_cast<unsigned>(*value);
}

std::uint64_t ParseLetterSeed(std::string_view text) {
    // With an unsigned type from_chars takes no minus sign, so "-1" is an error and does not wrap
    // to the largest seed.
    const auto value = ParseWhole<std::uint64_t>(text);
    if (!value)
        throw UsageError("must be a whole number from 0 to 18446744073709551615, not " +
                         Quoted(text));
    return *value;
}

std::uint64_t ParseFrame(std::string_view text) {
    const auto value = ParseWhole<std::uint64_t>(text);
    if (!value || *value == 0)
        throw UsageError("must be a frame's number, 1 for the first, not " + Quoted(text));
    return *value;
}

std::uint32_t ParseLoop(std::string_view text) {
    // The 32-bit type sets the upper bound: from_chars reports 4294967296 as out of range.
    const auto value = ParseWhole<std::uint32_t>(text);
    if (!value)
        throw UsageError("must be a whole number from 0 (for ever) to 4294967295, not " +
                         Quoted(text));
    return *value;
}

std::string ParseType(std::string_view text) {
    // One leading dot is dropped, so ".png" and "png" give the same result, and "." alone is
    // refused as empty.
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    if (text.empty()) throw UsageError("needs a picture kind such as png or jpg");
    return std::string(text);
}

std::uint64_t ParseLimit(std::string_view text) {
    const auto value = ParseSize(text);
    // ParseSize gives nothing for zero, so 0 is refused here too.
    if (!value || *value > kMaxSizeLimit)
        throw UsageError("must be a size such as 512M or 2G (K, M, G, T: binary units), not " +
                         Quoted(text));
    return *value;
}

std::vector<std::string_view> SymbolSetNames() {
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < kSymbolSetCount; ++i)
        names.push_back(NameOf(static_cast<SymbolSetName>(i)));
    return names;
}

SymbolSets ParseSymbols(std::string_view text) {
    if (text == "none") return {};
    // The loop consumes text from the front, so the full list is kept for the message.
    const std::string whole(text);
    SymbolSets sets;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        if (name == "none")
            throw UsageError("takes none alone, not in a list of sets: " + Quoted(whole));
        // Empty items are skipped: "block,,braille" and "block," both pass.
        if (!name.empty()) {
            const auto set = SymbolSetFromName(name);
            if (!set)
                throw UsageError("must be a list of " + ListOfAlternatives(SymbolSetNames()) +
                                 " separated by commas, or none alone, not " + Quoted(name));
            sets.Add(*set);
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Text such as "," adds nothing and ends here, so only the word none yields an empty result.
    if (sets.Empty()) throw UsageError("needs at least one symbol set, such as block or braille");
    return sets;
}

}  // namespace tessaro::cli
