#include "engine/FontChoice.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tessaro {
namespace {

constexpr std::string_view kEnvironment = "environment ";
constexpr std::string_view kConsulted = "consulted ";
constexpr std::string_view kNone = "none ";

std::string Time(const timespec& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(t.tv_sec), t.tv_nsec);
    return text;
}

std::string VariableLine(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return std::string(kEnvironment) + name + (value ? "=" + std::string(value) : std::string());
}

// The change time is kept besides the modification time because a package manager sets the
// modification time of the files it unpacks to their time in the package.
std::string PathLine(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::string(kConsulted) + std::string(kNone) + path;
    return std::string(kConsulted) + std::to_string(info.st_size) + " " + Time(info.st_mtim) + " " +
           Time(info.st_ctim) + " " + path;
}

// The rest of text after `count` words and the space after each; nothing when it has fewer.
std::optional<std::string_view> AfterWords(std::string_view text, int count) {
    for (int i = 0; i < count; ++i) {
        const auto space = text.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        text.remove_prefix(space + 1);
    }
    return text;
}

// The line the input a line names gives now; nothing for a line that names none.
std::optional<std::string> LineNow(std::string_view line) {
    if (line.starts_with(kEnvironment)) {
        const std::string_view rest = line.substr(kEnvironment.size());
        return VariableLine(std::string(rest.substr(0, rest.find('='))));
    }
    if (!line.starts_with(kConsulted)) return std::nullopt;
    const std::string_view rest = line.substr(kConsulted.size());
    const auto path = rest.starts_with(kNone) ? rest.substr(kNone.size()) : AfterWords(rest, 3);
    if (!path || path->empty()) return std::nullopt;
    return PathLine(std::string(*path));
}

bool OneLine(const std::string& text) {
    return text.find('\n') == std::string::npos;
}

}  // namespace

std::optional<std::vector<std::string>> DescribeFontChoice(const FontChoice& choice) {
    std::vector<std::string> lines;
    for (const std::string& name : choice.variables) {
        lines.push_back(VariableLine(name));
        if (!OneLine(lines.back()) || name.find('=') != std::string::npos) return std::nullopt;
    }
    for (const std::string& path : choice.paths) {
        if (!OneLine(path) || path.empty()) return std::nullopt;
        lines.push_back(PathLine(path));
    }
    return lines;
}

bool FontChoiceUnchanged(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (LineNow(line) != line) return false;
    }
    return true;
}

}  // namespace tessaro
