#pragma once

#include <string>
#include <string_view>

#include "base/Paths.h"
#include "settings/IniFile.h"

namespace tessaro {

// The fixed entries every saved window section and every settings file carry.
inline constexpr std::string_view kPresentEntry = "SektionVorhanden";
inline constexpr std::string_view kCheckSection = "Check";
inline constexpr std::string_view kMarkerEntry = "WroteSuccesful";

// The backup beside a settings file is BackupPathFor (base/Paths.h): ".../Tessaro.ini" ->
// ".../Tessaro.bak".

// Opens a settings file for restoring a window, guarding against a file left incomplete: a file
// with a non-zero write marker is first copied over the backup; a file without it (cut short,
// emptied, written by something else) is replaced by the backup, when there is one, and read
// again. Copy failures are ignored by design. A file that exists but cannot be read raises
// IoError.
IniFile OpenSettingsForRestore(const std::string& settingsFile);

// Opens a settings file for saving and stamps it: the window's section is marked present and the
// write marker is set. The caller adds the window's values and saves.
IniFile OpenSettingsForSave(const std::string& settingsFile, std::string_view section);

}  // namespace tessaro
