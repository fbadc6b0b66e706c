#pragma once

#include <string>

#include "settings/FolderSources.h"
#include "settings/ShellFolders.h"

namespace tessaro {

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

// $TMPDIR, else /tmp, with a trailing "/"; raises IoError when that folder does not exist.
std::string GetTempFolder();
std::string GetTempFolder(const FolderSources& sources);

// The application-data folder + "Orvanta/" + program name without its last extension + "/",
// created if missing.
std::string GetUserDataDir();
std::string GetUserDataDir(const FolderSources& sources);

}  // namespace tessaro
