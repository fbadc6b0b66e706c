/*
 * Works out the folders and names the program needs from a FolderSources, which supplies the
 * executable path, the environment lookup and the host name, and keeps one table of them for the
 * process. InitUserFolders has to run before UserFolders, UserDataDir and SettingsFileName are
 * used, because until then they refer to empty strings. The overloads without arguments use the
 * running system's sources. The accessors return references into the shared table, so a later
 * InitUserFolders changes what earlier references show.
 */
#include "settings/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "platform/ExecutablePath.h"
#include "platform/HostName.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// A function-local static is built on first use, so the table does not depend on the
// initialisation order of other globals.
UserFolderValues& Values() {
    static UserFolderValues values;
    return values;
}

// $HOME is normally set; a session started without it still has a home in the user database.
std::optional<std::string> HomeFromUserDatabase() {
    constexpr std::size_t kMaxBuffer = 1 << 20;
    // Tries 4096, 16384, 65536, 262144 and 1048576 bytes. ERANGE means the buffer was too small
    // for the entry; any other error ends the search.
    for (std::size_t size = 4096; size <= kMaxBuffer; size *= 4) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int err = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE) continue;
        // getpwuid_r reports a user without an entry as success with a null result, so both have
        // to be checked.
        if (err != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
        // pw_dir points into the buffer, so the text must be copied before the buffer goes away.
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

std::optional<std::string> SystemEnvironment(const std::string& name) {
    // A variable that is set but empty counts as found, so an empty HOME does not lead to the user
    // database.
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    if (name == "HOME") return HomeFromUserDatabase();
    return std::nullopt;
}

std::string ProgramFileName(const FolderSources& sources) {
    return fs::path(sources.executablePath).filename().string();
}

std::string ComputerName(const FolderSources& sources) {
    if (auto name = sources.environment("COMPUTERNAME")) return *name;
    // The host name function may be left unset in the sources, which gives an empty name; the
    // environment function is called without such a check and must be present.
    return sources.hostName ? sources.hostName() : std::string();
}

std::string SettingsFileNameFor(const std::string& userDataDir, const FolderSources& sources) {
    fs::path file(ProgramFileName(sources));
    // Replaces just the last extension or adds one: "tool" gives "tool.ini" and "tool-1.2" gives
    // "tool-1.ini".
    file.replace_extension(".ini");
    std::string dir = userDataDir;
    if (!dir.ends_with('/')) dir.push_back('/');
    return dir + file.string();
}

std::string ProgramFolder(const FolderSources& sources) {
    std::string folder = fs::path(sources.executablePath).parent_path().string();
    if (!folder.ends_with('/')) folder.push_back('/');
    return folder;
}

}  // namespace

FolderSources SystemFolderSources() {
    // The two functions are passed on, not called, so variables are read at each lookup rather
    // than here.
    return {ExecutablePath(), SystemEnvironment, HostName};
}

std::string GetTempFolder(const FolderSources& sources) {
    // Treats an unset and an empty TMPDIR alike; both lead to /tmp.
    std::string folder = sources.environment("TMPDIR").value_or("");
    if (folder.empty()) folder = "/tmp";
    struct stat info {};
    const bool found = ::stat(folder.c_str(), &info) == 0;
    if (!found || !S_ISDIR(info.st_mode)) {
        // errno has a meaning only when stat failed. For an existing path that is no folder,
        // ENOTDIR supplies the reason. The value is saved before other calls can overwrite errno.
        const int err = found ? ENOTDIR : errno;
        throw IoError(Format("Der Ordner für temporäre Dateien %s ist nicht verfügbar. %s",
                             folder.c_str(), std::strerror(err)));
    }
    if (!folder.ends_with('/')) folder.push_back('/');
    return folder;
}

std::string GetTempFolder() {
    return GetTempFolder(SystemFolderSources());
}

std::string GetUserDataDir(const FolderSources& sources) {
    std::string dir = GetSpecialFolder(kCsidlAppData, sources);
    if (!dir.ends_with('/')) dir.push_back('/');
    dir += "Orvanta/" + fs::path(ProgramFileName(sources)).stem().string() + "/";
    // A folder that cannot be made shows itself at the first save, with the system's reason.
    std::error_code ignored;
    // The error_code overload reports file system errors without throwing, and an existing folder
    // is no error, so repeated calls do no harm.
    fs::create_directories(dir, ignored);
    return dir;
}

std::string GetUserDataDir() {
    return GetUserDataDir(SystemFolderSources());
}

UserFolderValues ComputeUserFolders(const FolderSources& sources) {
    UserFolderValues v;
    v.userDataDir = GetUserDataDir(sources);
    v.sendTo = GetSpecialFolder(kCsidlSendTo, sources);
    v.computerName = ComputerName(sources);
    v.documents = GetSpecialFolder(kCsidlPersonal, sources);
    v.pictures = GetSpecialFolder(kCsidlMyPictures, sources);
    v.music = GetSpecialFolder(kCsidlMyMusic, sources);
    v.videos = GetSpecialFolder(kCsidlMyVideo, sources);
    v.desktopDirectory = GetSpecialFolder(kCsidlDesktopDirectory, sources);
    v.desktop = GetSpecialFolder(kCsidlDesktop, sources);
    v.temp = GetTempFolder(sources);
    v.favorites = GetSpecialFolder(kCsidlFavorites, sources);
    v.fonts = GetSpecialFolder(kCsidlFonts, sources);
    v.profile = GetSpecialFolder(kCsidlProfile, sources);
    v.programs = GetSpecialFolder(kCsidlPrograms, sources);
    v.programFiles = GetSpecialFolder(kCsidlProgramFiles, sources);
    v.recent = GetSpecialFolder(kCsidlRecent, sources);
    v.startup = GetSpecialFolder(kCsidlStartup, sources);
    v.windows = GetSpecialFolder(kCsidlWindows, sources);
    v.internetCache = GetSpecialFolder(kCsidlInternetCache, sources);
    v.internet = GetSpecialFolder(kCsidlInternet, sources);
    // Built from v.userDataDir, so that field has to be filled first.
    v.settingsFileName = SettingsFileNameFor(v.userDataDir, sources);
    v.programFolder = ProgramFolder(sources);
    return v;
}

void InitUserFolders(const FolderSources& sources) {
    // The table is computed completely before it is assigned. If the temporary folder is missing,
    // the exception leaves the previous values in place, although the data folder may already have
    // been created.
    Values() = ComputeUserFolders(sources);
}

void InitUserFolders() {
    InitUserFolders(SystemFolderSources());
}

const UserFolderValues& UserFolders() {
    return Values();
}
const std::string& UserDataDir() {
    return Values().userDataDir;
}
const std::string& SettingsFileName() {
    return Values().settingsFileName;
}

}  // namespace tessaro
