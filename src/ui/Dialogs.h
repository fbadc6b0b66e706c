#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tessaro {

// Every dialog and message box the windows show goes through this seam, so the windows can be
// driven headless by tests that answer in place of a person.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // Open-picture dialog. `filters` in Qt's "Description (*.ext)" form; `selectedFilter` is the
    // entry to preselect and receives the entry the user chose. No value when cancelled.
    virtual std::optional<QString> OpenPicture(QWidget* parent, const QStringList& filters,
                                               QString& selectedFilter) = 0;

    // Save-file dialog proposing `proposedName` (may be empty) in `folder` (may be empty).
    // `defaultSuffix` is added by the dialog when the typed name has none; `filters` may be empty.
    // No value when cancelled.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                            const QString& folder, const QString& proposedName,
                                            const QString& defaultSuffix,
                                            const QStringList& filters) = 0;

    // Save-file dialog that offers `filters` and lets the user choose among them: `selectedFilter`
    // is the entry to preselect and receives the entry chosen. No suffix is added; the caller
    // reads what to write from the name and the filter. No value when cancelled.
    virtual std::optional<QString> SaveFileChoosing(QWidget* parent, const QString& title,
                                                    const QString& proposedName,
                                                    const QStringList& filters,
                                                    QString& selectedFilter) = 0;

    virtual void Error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void Information(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool Question(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
Dialogs& SystemDialogs();

}  // namespace tessaro
