#pragma once

#include <string>

#include "settings/FolderSources.h"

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

// The folder of a shell-folder number on this system, with a trailing "/", or "" where Linux has
// no such folder: application data is $XDG_CONFIG_HOME (~/.config), the user folders come from
// XDG user-dirs, the profile is $HOME.
std::string GetSpecialFolder(int csidl);
std::string GetSpecialFolder(int csidl, const FolderSources& sources);

}  // namespace tessaro
