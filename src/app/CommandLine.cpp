/*
 * Decides from the arguments alone what the program is to do, and holds the texts it prints for
 * help and version. One pass runs from left to right: pictures are collected, toolkit options are
 * looked up in a table and stepped over with their values, and the first help, version or faulty
 * option ends the pass at once. The number of pictures is checked only after the pass.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <string_view>

#include "platform/ProjectVersion.h"

namespace tessaro {
namespace {

// The options QGuiApplication and QApplication take out of the arguments themselves, and whether
// the next argument is their value. Desktops and session managers start programs with some of
// them (-session on a restored login), so they must not count as unknown.
struct ToolkitOption {
    std::string_view name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"qmljsdebugger", false},
};

// The toolkit option `argument` names, if any: "-name", "--name" and "-name=value" alike.
const ToolkitOption* FindToolkitOption(std::string_view argument, bool& valueAttached) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = argument.find('=');
    valueAttached = equals != std::string_view::npos;
    // Without '=' the position is npos, and substr then takes the whole rest as the name.
    const std::string_view name = argument.substr(0, equals);
    for (const ToolkitOption& option : kToolkitOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

CommandLine Problem(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.problem = std::move(text);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option and counts as a picture, as does "-x.png" once
        // "--" has been seen.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            pictures.push_back(argument);
            continue;
        }
        // Must be tested before the table lookup, which would strip both dashes and reject the
        // empty name as unknown.
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else {
            bool valueAttached = false;
            const ToolkitOption* option = FindToolkitOption(argument, valueAttached);
            if (option == nullptr) return Problem("unknown option '" + argument + "'");
            if (option->takesValue && !valueAttached) {
                if (i + 1 == arguments.size()) {
                    return Problem("option '" + argument + "' needs a value");
                }
                // Steps over the value unread, so in "-platform offscreen a.png" only a.png
                // becomes the picture, and "-style --help" does not ask for help.
                ++i;
            }
        }
    }
    // Checked after the loop, so "a.png b.png --help" still prints the help.
    if (pictures.size() > 1) return Problem("only one picture can be opened at a time");
    if (!pictures.empty()) line.picture = pictures.front();
    return line;
}

const char* HelpText() {
    return "Usage: tessaro [options] [PICTURE]\n"
           "Turn a picture into a character picture, in a window: load it, choose the width\n"
           "in characters and the mode, look at the preview, and save it as an HTML page.\n"
           "\n"
           "PICTURE, when given, is loaded at start-up as \"Load Image\" loads it, at the\n"
           "width the window last had: PNG, JPEG, TIFF, BMP, ICO, EMF or WMF.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "      --         end of options: the next argument is the picture\n"
           "\n"
           "Qt's own options (-platform, -style, -session, ...) are passed on to Qt.\n"
           "tessaro-convert converts pictures from the command line.\n";
}

std::string VersionText() {
    return std::string("tessaro ") + kVersionText + "\n";
}

int PrintAndExitCode(const std::string& text) {
    // stdout may be buffered, so a full count from fwrite does not prove that the text went out;
    // the flush brings a late failure to light.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tessaro
