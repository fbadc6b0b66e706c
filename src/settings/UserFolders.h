#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessaro {

// The shell-folder numbers the program asks for, as the Windows shell numbers them.
enum Csidl : int {
    kCsidlDesktop = 0,
    kCsidlInternet = 1,
    kCsidlPrograms = 2,
    kCsidlPersonal = 5,
    kCsidlFavorites = 6,
    kCsidlStartup = 7,
    kCsidlRecent = 8,
    kCsidlSendTo = 9,
    kCsidlMyMusic = 13,
    kCsidlMyVideo = 14,
    kCsidlDesktopDirectory = 16,
    kCsidlFonts = 20,
    kCsidlAppData = 26,
    kCsidlInternetCache = 32,
    kCsidlWindows = 36,
    kCsidlProgramFiles = 38,
    kCsidlMyPictures = 39,
    kCsidlProfile = 40,
};

// Where the folder values come from: the running program's path and the environment. The real
// process uses SystemFolderSources(); tests hand in a fake home and program name.
struct FolderSources {
    std::string executablePath;
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::function<std::string()> hostName;
};

FolderSources SystemFolderSources();

// Every value start-up computes, in the order it computes them. Folder values end in "/" unless
// they are empty.
struct UserFolderValues {
    std::string userDataDir;
    std::string sendTo;
    std::string computerName;
    std::string documents;
    std::string pictures;
    std::string music;
    std::string videos;
    std::string desktopDirectory;
    std::string desktop;
    std::string temp;
    std::string favorites;
    std::string fonts;
    std::string profile;
    std::string programs;
    std::string programFiles;
    std::string recent;
    std::string startup;
    std::string windows;
    std::string internetCache;
    std::string internet;
    std::string settingsFileName;
    std::string programFolder;
};

// Computes the table, creating the data folder (with its parents; a failure to create it is left
// for the first save to report). Raises IoError when the temporary folder does not exist, which
// ends start-up.
UserFolderValues ComputeUserFolders(const FolderSources& sources);

// Runs ComputeUserFolders once for the process and keeps the values for the accessors below.
void InitUserFolders();
void InitUserFolders(const FolderSources& sources);

const UserFolderValues& UserFolders();
const std::string& UserDataDir();
const std::string& SettingsFileName();

// The folder of a shell-folder number on this system, with a trailing "/", or "" where Linux has
// no such folder: application data is $XDG_CONFIG_HOME (~/.config), the user folders come from
// XDG user-dirs, the profile is $HOME.
std::string GetSpecialFolder(int csidl);
std::string GetSpecialFolder(int csidl, const FolderSources& sources);

// $TMPDIR, else /tmp, with a trailing "/"; raises IoError when that folder does not exist.
std::string GetTempFolder();
std::string GetTempFolder(const FolderSources& sources);

// The application-data folder + "Orvanta/" + program name without its last extension + "/",
// created if missing.
std::string GetUserDataDir();
std::string GetUserDataDir(const FolderSources& sources);

}  // namespace tessaro
