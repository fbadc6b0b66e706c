/*
 * Builds a bash script as one string, from fixed shell text and the option and kind tables. The
 * script first looks at the word before the cursor: an option that takes a value gets its own case
 * arm, which returns at once. Otherwise a word starting with a dash completes to option names, and
 * anything else to folders and readable pictures. The pieces must be appended in that order, as
 * each continues the shell syntax of the last.
 */
#include "cli/Completion.h"

#include "cli/OptionTable.h"

namespace tessaro::cli {

namespace {

constexpr const char* kHead =
    R"(# Bash completion for tessaro-convert, made from the converter's option and kind tables when it
# is built: options, the values of the ones with a fixed set, and the picture files it reads.
_tessaro_convert() {
    local cur prev
    COMPREPLY=()
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    # Bash splits "--color=al" at the "=": the option is then the word before it.
    if [[ "$cur" == "=" ]]; then
        cur=""
    elif [[ "$prev" == "=" && $COMP_CWORD -ge 2 ]]; then
        prev="${COMP_WORDS[COMP_CWORD-2]}"
    fi

    case "$prev" in
)";

// Splitting at newlines only keeps names with spaces whole. It comes after the option lists, which
// are joined with spaces and need the default splitting.
constexpr const char* kFiles =
    R"(    # Folders to walk into, and the pictures it reads in any letter case.
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    local dirs files
    dirs=($(compgen -d -- "$cur"))
)";

std::string Joined(const std::vector<std::string_view>& words, std::string_view between) {
    std::string joined;
    for (std::string_view w : words)
        joined += (joined.empty() ? "" : std::string(between)) + std::string(w);
    return joined;
}

// With a short name c this gives "-c|" and then the long name, so one case arm matches either
// spelling.
std::string Pattern(const OptionRow& row) {
    std::string pattern = row.shortName ? std::string("-") + row.shortName + "|" : "";
    return pattern + OptionName(row);
}

std::string ValueCase(const OptionRow& row) {
    std::string body;
    std::vector<std::string_view> values = row.choices;
    values.insert(values.end(), row.suggestions.begin(), row.suggestions.end());
    if (row.completesFiles)
        body =
            "            compopt -o filenames 2>/dev/null\n"
            "            COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    else if (!values.empty())
        body =
            "            COMPREPLY=($(compgen -W \"" + Joined(values, " ") + "\" -- \"$cur\"))\n";
    // The arm returns even with an empty body, so a free-form value gets no suggestions rather
    // than picture files.
    return "        " + Pattern(row) + ")\n" + body + "            return 0\n            ;;\n";
}

}  // namespace

std::string BashCompletion() {
    std::string script = kHead;
    std::vector<std::string> names;
    for (const OptionRow& row : OptionTable()) {
        if (row.TakesValue()) script += ValueCase(row);
        if (row.shortName) names.push_back(std::string("-") + row.shortName);
        names.push_back(OptionName(row));
    }
    script += "    esac\n\n";
    script += "    if [[ \"$cur\" == -* ]]; then\n";
    // The views point into names, which outlives the call.
    script += "        COMPREPLY=($(compgen -W \"" + Joined({names.begin(), names.end()}, " ") +
              "\" -- \"$cur\"))\n";
    script += "        return 0\n    fi\n\n";
    script += kFiles;
    script += "    files=($(compgen -f -- \"$cur\" | grep -iE '\\.(" +
              Joined(ConvertibleKinds(), "|") + ")$'))\n";
    script += "    COMPREPLY=(\"${dirs[@]}\" \"${files[@]}\")\n}\n";
    script += "complete -F _tessaro_convert tessaro-convert\n";
    return script;
}

}  // namespace tessaro::cli
