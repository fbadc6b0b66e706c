#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RunRequest.h"

// The readers of option values that the option table's rows call. Each raises UsageError with a
// text that continues the option's name ("must be ..., not 'x'"); the parser puts the name in
// front, so every message names the option the same way.
namespace tessaro::cli {

// The whole of `text` as a number of type T; nothing for anything else, signs and spaces too.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A value a choice option takes, and what it stands for.
template <typename T>
struct Choice {
    std::string_view name;
    T value;
};

inline constexpr Choice<DocumentMode> kModeChoices[] = {{"mono", DocumentMode::Monochrome},
                                                        {"acgt", DocumentMode::Letters},
                                                        {"ascii", DocumentMode::Characters}};
inline constexpr Choice<OutputFormat> kFormatChoices[] = {
    {"html", OutputFormat::Html}, {"ansi", OutputFormat::Ansi}, {"text", OutputFormat::Text}};
inline constexpr Choice<ColourChoice> kColourChoices[] = {
    {"auto", ColourChoice::Auto}, {"always", ColourChoice::Always}, {"never", ColourChoice::Never}};
inline constexpr Choice<Sampling> kSamplingChoices[] = {{"centre", Sampling::Centre},
                                                        {"area", Sampling::Area}};
inline constexpr Choice<RampKind> kRampKindChoices[] = {
    {"measured", RampKind::Measured}, {"fitted", RampKind::Fitted}, {"letters", RampKind::Letters}};

inline constexpr Choice<Dither> kDitherChoices[] = {
    {"none", Dither::None}, {"ordered", Dither::Ordered}, {"diffusion", Dither::Diffusion}};
inline constexpr Choice<TerminalColours> kPaletteChoices[] = {
    {"full", TerminalColours::Full}, {"256", TerminalColours::Xterm256}, {"16", TerminalColours::Basic16}};
inline constexpr Choice<BackgroundChoice> kBackgroundChoices[] = {
    {"dark", BackgroundChoice::Dark},
    {"light", BackgroundChoice::Light},
    {"auto", BackgroundChoice::Auto}};

// "a, b or c": the alternatives as a sentence names them.
std::string ListOfAlternatives(const std::vector<std::string_view>& names);

template <typename T, std::size_t N>
std::vector<std::string_view> ChoiceNames(const Choice<T> (&choices)[N]) {
    std::vector<std::string_view> names;
    for (const auto& c : choices) names.push_back(c.name);
    return names;
}

// The value `text` names exactly (letter case counts); UsageError listing the names otherwise.
template <typename T, std::size_t N>
T ParseChoice(const Choice<T> (&choices)[N], std::string_view text) {
    for (const auto& c : choices)
        if (c.name == text) return c.value;
    throw UsageError("must be " + ListOfAlternatives(ChoiceNames(choices)) + ", not '" +
                     std::string(text) + "'");
}

int ParseWidth(std::string_view text);
double ParseCellAspect(std::string_view text);
std::string ParseChars(std::string_view text);
unsigned ParseJobs(std::string_view text);
std::uint64_t ParseLetterSeed(std::string_view text);
std::uint64_t ParseFrame(std::string_view text);
std::uint32_t ParseLoop(std::string_view text);
std::string ParseType(std::string_view text);
std::uint64_t ParseLimit(std::string_view text);
// A comma-separated list of symbol sets ("block,braille"); "none" alone, the seed's ramp look, is
// no set at all.
SymbolSets ParseSymbols(std::string_view text);
// The names of the symbol sets --symbols lists ("none" stands alone, outside any list).
std::vector<std::string_view> SymbolSetNames();

}  // namespace tessaro::cli
