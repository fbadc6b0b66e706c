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
struct DialogTexts;

// Values the about dialog would otherwise take from the system and the build; an empty value
// means the usual one. Tests and start-up scripts fill in their own.
struct InfoSettings {
    QString executablePath;  // the running program
    QString updateSite;      // UpdateBase(): environment, build setting or homepage
    QString homepage;        // the built-in web site
    QString mailAddress;     // the built-in "\"Name\" <address>"
};

// The about dialog: version, date of the program file, web site, mail command and the update
// check. One instance lives from start-up to the end; closing it hides it and stops a running
// update check. While a check runs, the "new version" button stops it. Its texts are German, and
// English for every user whose language is not German, decided once at creation.
class Tinfodialog : public QDialog {
    Q_OBJECT
  public:
    // The real dialogs, desktop, compiled-in version and the user's language.
    explicit Tinfodialog(QWidget* parent = nullptr);
    Tinfodialog(QWidget* parent, Dialogs& dialogs, DocumentOpener& opener,
                const VersionSource& version, unsigned languageKind, InfoSettings settings = {});
    ~Tinfodialog() override;

    // Length the last HEAD response of the update check announced, -1 when none.
    std::int64_t Filelen() const;
    // Whether an update check is running (its button then stops it).
    bool UpdateRunning() const;
    // The progress line of the status bar.
    QString StatusText() const;

    // Controls, in the dialog's design order.
    QLabel* Copyrightlabel = nullptr;
    QLabel* Homepagelabel = nullptr;
    QLabel* Datumlabel = nullptr;
    QLabel* Versionlabel = nullptr;
    QStatusBar* Statusbar = nullptr;
    std::array<QIcon, 4> ImageList1;  // mail, homepage, OK, download
    QPushButton* Okbut = nullptr;
    QPushButton* Getnewversion = nullptr;
    QPushButton* Homepagebut = nullptr;
    QPushButton* Emailbut = nullptr;

    QString Version;      // empty until the version is first read
    QString Zipname;      // the update archive's name on the server
    QString Homepage;     // the author's web site
    QString Mailadresse;  // "\"Name\" <address>"

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class UpdateUserAdapter;

    void CreateControls();
    void CreateButtons();
    void CreateStatusbar();
    void SetHints();
    void ChooseFont();
    void CenterOverOwner();
    QString ProgramPath() const;

    void Okbutclick();
    void Formclose();
    void Getnewversionclick();
    void Emailbutclick();
    void Homepagebutclick();
    void FormShow();
    void FormCreate();

    Dialogs& dialogs_;
    DocumentOpener& opener_;
    const VersionSource& version_;
    const unsigned languageKind_;
    InfoSettings settings_;
    const DialogTexts* texts_ = nullptr;
    QString stopCaption_;
    QLabel* statusText_ = nullptr;
    std::unique_ptr<UpdateUserAdapter> updateUser_;
    std::unique_ptr<UpdateCheck> updateCheck_;
};

}  // namespace tessaro
