#pragma once

#include <string>

class QObject;

namespace tessaro {

class IniFile;

// The kinds of control whose values a window keeps between runs, and the entries each kind
// stores under the control's name N:
//   line edit (also labelled and numeric edits)  N = text
//   path edit                                     N = path
//   combo box                                     N = text, N + "I" = current index
//   check box, checkable action                   N = checked (0/1)
//   radio group, plain list                       N = selected index (-1 none)
//   check-list box                                N = item count, N + i = item i checked
//   date-time edit                                N = days since 30 Dec 1899
//   slider                                        N = position
// A control matches every kind it is an instance of; all matching rows apply, in the fixed
// order below. Controls without a name or of no listed kind are left alone.

// Writes the control's entries into `section`.
void WriteControl(IniFile& ini, const std::string& section, QObject* control);

// Restores the control from `section`. Each read takes the control's current value as its
// default, so a missing or unreadable entry leaves the control as it is, except for the numeric
// edit, which refuses a text that is no whole number with ConversionError.
void ReadControl(const IniFile& ini, const std::string& section, QObject* control);

}  // namespace tessaro
