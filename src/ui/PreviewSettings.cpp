/*
 * Reads and writes the preview's style through IniFile, storing the style's key rather than its
 * number, so a stored choice does not depend on the enum's order.
 */
#include "ui/PreviewSettings.h"

#include "settings/IniFile.h"

namespace tessaro {

std::optional<PreviewStyle> LoadPreviewStyle(const std::string& settingsFile) {
    const IniFile ini(settingsFile);
    return PreviewStyleFromKey(ini.ReadString(kPreviewSection, kPreviewStyleEntry, ""));
}

void SavePreviewStyle(const std::string& settingsFile, PreviewStyle style) {
    IniFile ini(settingsFile);
    ini.WriteString(kPreviewSection, kPreviewStyleEntry, InfoOf(style).key);
    ini.Save();
}

}  // namespace tessaro
