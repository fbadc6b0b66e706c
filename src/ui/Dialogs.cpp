/*
 * Implements the Dialogs interface with Qt's own file dialogs and message boxes. Each file method
 * sets up a fresh dialog, blocks in exec until the user closes it, and returns the first selected
 * path or no value. The object has no data members, so one shared instance serves all windows; the
 * last used filter lives with the caller, who passes it in and gets it back.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tessaro {
namespace {

class QtDialogs final : public Dialogs {
  public:
    std::optional<QString> OpenPicture(QWidget* parent, const QStringList& filters,
                                       QString& selectedFilter) override {
        QFileDialog dialog(parent);
        // Limits the choice to a single file that already exists, so the list of selected files
        // holds one path at most.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilters(filters);
        // With no remembered filter the dialog starts on the first entry of the list.
        if (!selectedFilter.isEmpty()) dialog.selectNameFilter(selectedFilter);
        // Returning here leaves selectedFilter untouched, so a cancelled dialog doesn't change the
        // caller's remembered filter.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().first();
    }

    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& proposedName, const QString& defaultSuffix,
                                    const QStringList& filters) override {
        QFileDialog dialog(parent, title, folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile allows a name that doesn't exist yet, which saving a new document needs.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Replacing an existing file without asking is the program's behaviour for its
        // documents; callers that want the question ask it themselves.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        // With the suffix txt, a typed name notes comes back as notes.txt, while notes.md stays as
        // it is.
        if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    }

    std::optional<QString> SaveFileChoosing(QWidget* parent, const QString& title,
                                            const QString& proposedName, const QStringList& filters,
                                            QString& selectedFilter) override {
        QFileDialog dialog(parent, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog accepts the name of an existing file without a question, so a caller that
        // must not overwrite has to check the returned path.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setNameFilters(filters);
        if (!selectedFilter.isEmpty()) dialog.selectNameFilter(selectedFilter);
        if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().first();
    }

    void Error(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }
    void Information(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::information(parent, title, text);
    }
    bool Question(QWidget* parent, const QString& title, const QString& text) override {
        // Only Yes gives true; dismissing the box with Escape counts as No.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
};

}  // namespace

Dialogs& SystemDialogs() {
    // Created on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static QtDialogs dialogs;
    return dialogs;
}

}  // namespace tessaro
