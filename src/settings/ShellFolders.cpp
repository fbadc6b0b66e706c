// The shell folders of the Windows shell mapped onto the XDG base and user directories.
#include "settings/ShellFolders.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tessaro {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string Home(const FolderSources& sources) {
    return sources.environment("HOME").value_or("");
}

std::string Below(const std::string& base, std::string_view sub) {
    if (base.empty()) return base;
    return base + (base.ends_with('/') ? "" : "/") + std::string(sub);
}

// An XDG base directory: the variable when it holds an absolute path (the XDG rules say to
// ignore relative ones), else the default below the home folder.
std::string BaseDirectory(const FolderSources& sources, const std::string& variable,
                          std::string_view belowHome) {
    const std::string value = sources.environment(variable).value_or("");
    if (value.starts_with('/')) return value;
    return Below(Home(sources), belowHome);
}

std::string DataHome(const FolderSources& sources) {
    return BaseDirectory(sources, "XDG_DATA_HOME", ".local/share");
}

std::string ConfigHome(const FolderSources& sources) {
    return BaseDirectory(sources, "XDG_CONFIG_HOME", ".config");
}

// One value of user-dirs.dirs, which the desktop writes as XDG_<KEY>_DIR="$HOME/..." or as an
// absolute path in quotes. Anything else there is ignored.
std::string ParseUserDirLine(std::string_view line, std::string_view key, const std::string& home) {
    const std::string prefix = "XDG_" + std::string(key) + "_DIR=\"";
    if (!line.starts_with(prefix) || !line.ends_with('"')) return {};
    std::string_view value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.starts_with("$HOME")) {
        value.remove_prefix(5);
        if (home.empty() || !(value.empty() || value.starts_with('/'))) return {};
        return home + std::string(value);
    }
    return value.starts_with('/') ? std::string(value) : std::string();
}

std::string UserDirectory(const FolderSources& sources, std::string_view key,
                          std::string_view fallbackBelowHome) {
    // The desktop writes a few hundred bytes; a bigger file is none of its making.
    constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
    const std::string home = Home(sources);
    const std::string list = Below(ConfigHome(sources), "user-dirs.dirs");
    std::string found;
    std::error_code ec;
    const std::uintmax_t size = list.empty() ? 0 : std::filesystem::file_size(list, ec);
    if (!ec && size > 0 && size <= kMaxFileBytes) {
        std::ifstream file(list);
        std::string line;
        while (std::getline(file, line)) {
            if (std::string dir = ParseUserDirLine(line, key, home); !dir.empty()) found = dir;
        }
    }
    if (!found.empty()) return found;
    return fallbackBelowHome.empty() ? home : Below(home, fallbackBelowHome);
}

std::string LinuxFolder(int csidl, const FolderSources& sources) {
    switch (csidl) {
        case kCsidlAppData:
            return ConfigHome(sources);
        case kCsidlDesktop:
        case kCsidlDesktopDirectory:
            return UserDirectory(sources, "DESKTOP", "Desktop");
        case kCsidlPersonal:
            return UserDirectory(sources, "DOCUMENTS", "");
        case kCsidlMyPictures:
            return UserDirectory(sources, "PICTURES", "");
        case kCsidlMyMusic:
            return UserDirectory(sources, "MUSIC", "");
        case kCsidlMyVideo:
            return UserDirectory(sources, "VIDEOS", "");
        case kCsidlFonts:
            return Below(DataHome(sources), "fonts");
        case kCsidlProfile:
            return Home(sources);
        case kCsidlPrograms:
            return Below(DataHome(sources), "applications");
        case kCsidlStartup:
            return Below(ConfigHome(sources), "autostart");
        case kCsidlInternetCache:
            return BaseDirectory(sources, "XDG_CACHE_HOME", ".cache");
        case kCsidlProgramFiles:
            return "/opt";
        default:
            // Send To, Favorites, Recent, the Windows folder and the virtual Internet folder
            // have no place in a Linux file system.
            return {};
    }
}

}  // namespace

std::string GetSpecialFolder(int csidl, const FolderSources& sources) {
    const std::string folder = LinuxFolder(csidl, sources);
    // Only absolute paths are folders; a relative $HOME leads nowhere we could rely on.
    return folder.starts_with('/') ? WithSlash(folder) : std::string();
}

std::string GetSpecialFolder(int csidl) {
    return GetSpecialFolder(csidl, SystemFolderSources());
}

}  // namespace tessaro
