/*
 * Moves values between a window's controls and one settings section, using the same child walk in
 * both directions. Loading touches no control unless the section is marked present. Saving hands
 * each control to WriteControl and writes the file once at the end.
 */
#include "ui/FormState.h"

#include <QAction>
#include <QWidget>

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/UserFolders.h"
#include "ui/ControlKinds.h"

namespace tessaro {
namespace {

bool IsComponent(const QObject* child) {
    // QAction is no widget, so it needs its own test; other named objects, such as layouts, are
    // skipped.
    return !child->objectName().isEmpty() &&
           (child->isWidgetType() || qobject_cast<const QAction*>(child) != nullptr);
}

// The window's own controls in creation order: QObject keeps its children in the order they
// were given their parent.
template <typename Visit>
void ForEachComponent(QWidget* window, Visit visit) {
    // Iterates over a copy, so a visit that adds a child does not disturb the loop.
    const QObjectList children = window->children();
    for (QObject* child : children) {
        if (IsComponent(child)) visit(child);
    }
}

std::string SectionOf(const QWidget* window) {
    return window->objectName().toStdString();
}

}  // namespace

bool LoadFormStateFromFile(QWidget* window, const std::string& file, const std::string& section) {
    const IniFile ini = OpenSettingsForRestore(file);
    // A missing entry reads as false, leaving the controls as they are.
    const bool present = ini.ReadBool(section, kPresentEntry, false);
    if (present) {
        ForEachComponent(window, [&](QObject* control) { ReadControl(ini, section, control); });
    }
    return present;
}

void SaveFormStateToFile(QWidget* window, const std::string& file, const std::string& section) {
    IniFile ini = OpenSettingsForSave(file, section);
    ForEachComponent(window, [&](QObject* control) { WriteControl(ini, section, control); });
    // Comes last: an exception from WriteControl leaves before anything is saved here.
    ini.Save();
}

bool LoadFormState(QWidget* window) {
    return LoadFormStateFromFile(window, SettingsFileName(), SectionOf(window));
}

void SaveFormState(QWidget* window) {
    SaveFormStateToFile(window, SettingsFileName(), SectionOf(window));
}

}  // namespace tessaro
