#pragma once

#include <string>

class QWidget;

namespace tessaro {

// Keeps the values of a window's controls between runs in the settings file, in a section named
// after the window. The controls are the window's direct children (widgets and actions) that
// have an object name, taken in creation order; see ControlKinds.h for what each kind stores.
//
// Saving stamps the section as present and the file with a write marker; loading replaces a file
// that lacks the marker by its ".bak" backup and refreshes the backup from a sound file.

// Both use SettingsFileName() and the window's objectName() as the section.
bool LoadFormState(QWidget* window);
void SaveFormState(QWidget* window);

// True when the section is marked present and its values were applied. A file that cannot be
// read raises IoError; a stored width that is no whole number raises ConversionError, and the
// controls after it keep their values.
bool LoadFormStateFromFile(QWidget* window, const std::string& file, const std::string& section);
// Rewrites the whole file, keeping other sections and entries in place. Raises IoError when the
// file cannot be read or written.
void SaveFormStateToFile(QWidget* window, const std::string& file, const std::string& section);

}  // namespace tessaro
