#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Version.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QStatusBar;

namespace tessaro {

class Dialogs;
class DocumentOpener;
class UpdateCheck;
class UpdateUserAdapter;
struct DialogTexts;

// Values the about dialog would otherwise take from the system and the build; an empty value
// means the usual one. Tests and start-up scripts fill in their own.
struct AboutDialogSettings {
    QString executablePath;  // the running program
    QString updateSite;      // UpdateBase(): environment, build setting or homepage
    QString homepage;        // the built-in web site
    QString mailAddress;     // the built-in "\"Name\" <address>"
};

// The about dialog: version, date of the program file, web site, mail command and the update
// check. One instance lives from start-up to the end; closing it hides it and stops a running
// update check. While a check runs, the "new version" button stops it. Its texts are German, and
// English for every user whose language is not German, decided once at creation.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    // The real dialogs, desktop, compiled-in version and the user's language.
    explicit AboutDialog(QWidget* parent = nullptr);
    AboutDialog(QWidget* parent, Dialogs& dialogs, DocumentOpener& opener,
                const VersionSource& version, unsigned languageKind,
                AboutDialogSettings settings = {});
    ~AboutDialog() override;

    // Length the last HEAD response of the update check announced, -1 when none.
    std::int64_t AnnouncedLength() const;
    // Whether an update check is running (its button then stops it).
    bool UpdateRunning() const;
    // The progress line of the status bar.
    QString StatusText() const;

    // Controls, in the dialog's design order.
    QLabel* copyrightLabel_ = nullptr;
    QLabel* homepageLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    std::array<QIcon, 4> buttonIcons_;  // mail, homepage, OK, download
    QPushButton* okButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QPushButton* homepageButton_ = nullptr;
    QPushButton* mailButton_ = nullptr;

    QString versionText_;  // empty until the version is first read
    QString archiveName_;  // the update archive's name on the server
    QString homepage_;     // the author's web site
    QString mailAddress_;  // "\"Name\" <address>"

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateControls();
    void CreateButtons();
    void CreateStatusbar();
    void SetHints();
    void ChooseFont();
    void CenterOverOwner();
    QString ProgramPath() const;

    void OnOkClicked();
    void HideAndStopCheck();
    void OnUpdateClicked();
    void OnMailClicked();
    void OnHomepageClicked();
    void RefreshOnShow();
    void SetUpTextsAndCheck();

    Dialogs& dialogs_;
    DocumentOpener& opener_;
    const VersionSource& version_;
    const unsigned languageKind_;
    AboutDialogSettings settings_;
    const DialogTexts* texts_ = nullptr;
    QString stopCaption_;
    QLabel* statusText_ = nullptr;
    std::unique_ptr<UpdateUserAdapter> updateUser_;
    std::unique_ptr<UpdateCheck> updateCheck_;
};

}  // namespace tessaro
