#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessaro {

// The about dialog's texts that change with the user's language, in UTF-8. Lines of a message are
// separated by a single carriage return; "%f" and "%d" are filled by FillNumbers.
struct DialogTexts {
    std::string_view datePrefix;
    std::string_view askUpdate;  // %f installed, %f server
    std::string_view unzipFailed;
    std::string_view zipFilter;  // "description|pattern"
    std::string_view captionPrefix;
    std::string_view progress;     // %d bytes so far, %d announced length
    std::string_view installHint;  // %f installed, %f server
    std::string_view connectError;
    std::string_view noNewerVersion;
    // The archive could not be saved; the file and the system's reason follow on the next line.
    std::string_view saveError;
};

const DialogTexts& GermanTexts();
const DialogTexts& EnglishTexts();

// German for kind 0, English for every other kind.
const DialogTexts& TextsFor(unsigned languageKind);

// Replaces each "%f" or "%d" of `pattern`, in order, by the next of `values`. Placeholders beyond
// the values stay as they are; nothing in the values is taken for a placeholder.
std::string FillNumbers(std::string_view pattern, std::initializer_list<std::string> values);

// Fixed-point, two decimals, no grouping, with `decimalSeparator` in place of the point; the same
// whatever locale the C library has been set to.
std::string FormatFixed2(double value, std::string_view decimalSeparator);

std::string FormatWhole(std::int64_t value);

}  // namespace tessaro
