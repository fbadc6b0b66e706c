#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RunRequest.h"

namespace tessaro::cli {

// One option of the converter. The table of these rows is the only place an option is
// described: the parser, --help, the bash completion and the manual page's check all read it.
struct OptionRow {
    char shortName = '\0';        // '\0' when there is none
    std::string_view longName;    // without the dashes
    std::string_view valueLabel;  // "N", "MODE"...; empty for an option that takes no value
    // Stores the value (empty for a flag) in the request. A value it cannot use raises
    // UsageError whose text continues the option's name: "must be ..., not 'x'", "needs ...".
    void (*apply)(RunRequest& request, std::string_view value) = nullptr;
    std::vector<std::string_view> choices;      // the only values accepted, when it is a choice
    std::vector<std::string_view> suggestions;  // values offered by completion, others allowed
    bool completesFiles = false;                // completion offers file names
    // The --help text after the heading, one line per '\n'. Nothing wraps it: each line must
    // fit the 59 columns beside the headings, so that --help fits 80.
    std::string_view help;
    bool helpBelowHeading = false;  // start the text on the line under the heading

    bool TakesValue() const { return !valueLabel.empty(); }
};

// Every option, in the order --help and the manual page list them.
std::span<const OptionRow> OptionTable();

// "--width": how every message names an option, whichever spelling the user typed.
std::string OptionName(const OptionRow& row);

// The row for a short option letter; nullptr when there is none.
const OptionRow* FindShortOption(char letter);

// The row a long option's name (without dashes) means: the one of exactly that name, else the
// only one it abbreviates, as getopt_long accepts. Nothing matching, and an abbreviation of
// several, raise UsageError (the latter listing the candidates).
const OptionRow& FindLongOption(std::string_view name);

// The picture kinds the converter can turn into documents, as extensions without the dot, in
// the order help texts list them (vector metafiles are registered, but cannot be rendered).
std::vector<std::string_view> ConvertibleKinds();

}  // namespace tessaro::cli
