/*
 * Opens a settings file for restoring or saving; the marker that saving sets decides, on
 * restoring, which way the file and its backup are copied.
 */
#include "settings/SettingsFile.h"

#include <filesystem>

#include "base/Paths.h"
#include "platform/FileCopy.h"

namespace tessaro {

IniFile OpenSettingsForRestore(const std::string& settingsFile) {
    IniFile ini(settingsFile);
    if (ini.ReadInteger(kCheckSection, kMarkerEntry, 0) != 0) {
        CopyFileReplacing(settingsFile, BackupPathFor(settingsFile));
        return ini;
    }
    CopyFileReplacing(BackupPathFor(settingsFile), settingsFile);
    // The copy changed only the disk; ini still holds the old content.
    return IniFile(settingsFile);
}

IniFile OpenSettingsForSave(const std::string& settingsFile, std::string_view section) {
    IniFile ini(settingsFile);
    ini.WriteBool(section, kPresentEntry, true);
    ini.WriteInteger(kCheckSection, kMarkerEntry, 1);
    return ini;
}

}  // namespace tessaro
