/*
 * Builds the fixed-size about dialog, refreshes its labels when it is shown and connects its
 * buttons to the document opener and the update check. The constructor creates the controls first,
 * because the later step changes their captions, measures them and hands the status label to the
 * update adapter. Both the OK button and the window's close button end in closeEvent, which hides
 * the dialog and cancels the check. The update button starts the check or, while one is running,
 * stops it.
 */
#include "ui/AboutDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QSysInfo>
#include <exception>
#include <vector>

#include "platform/DocumentOpener.h"
#include "platform/ExecutablePath.h"
#include "platform/Language.h"
#include "platform/qt/QtDocumentOpener.h"
#include "ui/Dialogs.h"
#include "ui/FitText.h"
#include "ui/ImageButton.h"
#include "ui/UpdateUserAdapter.h"
#include "update/AboutTexts.h"
#include "update/BuildConstants.h"
#include "update/UpdateCheck.h"
#include "update/UpdateUrls.h"

// Resources of a static library must be registered by hand, from the global namespace.
static void RegisterInfoIcons() {
    Q_INIT_RESOURCE(info_icons);
}

namespace tessaro {
namespace {

constexpr int kClientWidth = 376;
// The status bar starts at 124 and is 19 high, so it ends exactly at this height; change the three
// together.
constexpr int kClientHeight = 143;
constexpr int kHintMilliseconds = 5000;
constexpr int kCaptionMargin = 4;

// These values index buttonIcons_, so their order must match the list filled in CreateButtons.
enum Image { kMailImage = 0, kHomepageImage = 1, kOkImage = 2, kDownloadImage = 3 };

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Hint(const QString& title, const QString& text) {
    // The markup makes Qt show the tooltip as rich text, so title and text are escaped to keep
    // characters such as "<" or "&" literal.
    return "<b>" + title.toHtmlEscaped() + "</b><br>" + text.toHtmlEscaped();
}

QtDocumentOpener& DesktopOpener() {
    // The dialog keeps a reference to the opener, so it has to outlive the constructor call that
    // passes it in.
    static QtDocumentOpener opener;
    return opener;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : AboutDialog(parent, SystemDialogs(), DesktopOpener(), CompiledInVersion(),
                  UserLanguageKind()) {}

// The dialogs, the opener and the version source are held by reference and must outlive this
// dialog; the settings are stored by value. With CustomizeWindowHint the title bar gets just the
// parts listed here.
AboutDialog::AboutDialog(QWidget* parent, Dialogs& dialogs, DocumentOpener& opener,
                         const VersionSource& version, unsigned languageKind,
                         AboutDialogSettings settings)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      opener_(opener),
      version_(version),
      languageKind_(languageKind),
      settings_(std::move(settings)) {
    setObjectName(QStringLiteral("InfoDialog"));
    CreateControls();
    SetUpTextsAndCheck();
}

// Defined here because the header merely declares UpdateUserAdapter and UpdateCheck, and
// unique_ptr needs the complete types to delete them. Members go in reverse order, so the check is
// destroyed before the adapter it was given.
AboutDialog::~AboutDialog() = default;

void AboutDialog::CreateControls() {
    setWindowTitle(QStringLiteral("Info about the Program"));
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);
    const auto label = [this](const char* name, const QString& text, int top) {
        auto* created = new QLabel(text, this);
        created->setObjectName(QString::fromLatin1(name));
        created->move(29, top);
        created->adjustSize();
        return created;
    };
    copyrightLabel_ = label("Copyrightlabel", QStringLiteral("Copyright \u00A9 Quendrik"), 47);
    homepageLabel_ = label("Homepagelabel", QStringLiteral("Homepage"), 68);
    dateLabel_ = label("Datumlabel", QStringLiteral("Datum"), 28);
    versionLabel_ = label("Versionlabel", QStringLiteral("version"), 7);
    CreateStatusbar();
    CreateButtons();
    // Comes last because it dereferences the labels, the buttons and the status bar.
    SetHints();
}

void AboutDialog::CreateStatusbar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("Statusbar"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFont(QApplication::font("QStatusBar"));
    statusBar_->setGeometry(0, 124, kClientWidth, 19);
    // One text area over the whole bar; a temporary message would vanish on a mouse-over.
    statusText_ = new QLabel(statusBar_);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    statusBar_->addWidget(statusText_, 1);
}

void AboutDialog::CreateButtons() {
    // Must precede the icons below, whose ":/info/" paths cannot be resolved until the resources
    // are registered.
    RegisterInfoIcons();
    buttonIcons_ = {
        QIcon(QStringLiteral(":/info/mail.png")), QIcon(QStringLiteral(":/info/homepage.png")),
        QIcon(QStringLiteral(":/info/ok.png")), QIcon(QStringLiteral(":/info/download.png"))};
    const auto button = [this](const char* name, const QString& caption, QRect geometry,
                               Image image) {
        auto* created = new ImageButton(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        created->setGeometry(geometry);
        created->setIcon(buttonIcons_[image]);
        created->setIconSize(QSize(ImageButton::kIconSize, ImageButton::kIconSize));
        return created;
    };
    okButton_ = button("Okbut", QStringLiteral("&OK"), {5, 93, 56, 27}, kOkImage);
    updateButton_ =
        button("Getnewversion", QStringLiteral("&Neue Version"), {72, 93, 91, 27}, kDownloadImage);
    homepageButton_ =
        button("Homepagebut", QStringLiteral("&Homepage"), {171, 93, 83, 27}, kHomepageImage);
    mailButton_ = button("Emailbut", QStringLiteral("&Mail"), {266, 93, 90, 27}, kMailImage);

    okButton_->setDefault(true);
    // Qt makes push buttons in a dialog auto-default, so the focused one would take Enter. With
    // that switched off, Enter presses OK even when another of these buttons has the focus.
    for (QPushButton* b : {updateButton_, homepageButton_, mailButton_}) b->setAutoDefault(false);
    setTabOrder(okButton_, updateButton_);
    setTabOrder(updateButton_, homepageButton_);
    setTabOrder(homepageButton_, mailButton_);

    connect(okButton_, &QPushButton::clicked, this, &AboutDialog::OnOkClicked);
    connect(updateButton_, &QPushButton::clicked, this, &AboutDialog::OnUpdateClicked);
    connect(homepageButton_, &QPushButton::clicked, this, &AboutDialog::OnHomepageClicked);
    connect(mailButton_, &QPushButton::clicked, this, &AboutDialog::OnMailClicked);
}

// The hints stay German in both languages.
void AboutDialog::SetHints() {
    const struct {
        QWidget* control;
        const char* title;
        const char* text;
    } hints[] = {
        {versionLabel_, "Version", "Geben Sie diese Informationen bei Kontaktaufnahme an"},
        {dateLabel_, "Erstelldatum", "Speicherdatum dieser Version"},
        {copyrightLabel_, "Urheber", "Der Programmierer dieses Programmes"},
        {homepageLabel_, "Homepage", "Die Homepage mit interessanten Themen"},
        {okButton_, "Ok", "Schließt diesen Dialog"},
        {updateButton_, "Download", "Holt eine neue Version dieses Programmes über das Internet"},
        {homepageButton_, "Homepage", "Ruft den Webbrowser mit der Homepage des Autors auf"},
        {mailButton_, "E-Mail", "Startet ihr Mailprogramm zum schreiben einer Mail an den Autor"},
        {statusBar_, "Status", "Fortschritt des Downloads"},
    };
    for (const auto& hint : hints) {
        hint.control->setToolTip(Hint(QString::fromUtf8(hint.title), QString::fromUtf8(hint.text)));
        hint.control->setToolTipDuration(kHintMilliseconds);
    }
}

// Takes the path from the settings, then from the platform, then from Qt. ExecutablePath yields
// raw file name bytes, hence decodeName. The result is not stored; each use asks again.
QString AboutDialog::ProgramPath() const {
    if (!settings_.executablePath.isEmpty()) return settings_.executablePath;
    const std::string path = ExecutablePath();
    return path.empty() ? QCoreApplication::applicationFilePath() : QFile::decodeName(path.c_str());
}

void AboutDialog::SetUpTextsAndCheck() {
    archiveName_ = QString::fromStdString(ArchiveNameFor(ProgramPath().toStdString()));
    homepage_ = settings_.homepage.isEmpty() ? QString::fromStdString(BuiltInHomepage())
                                             : settings_.homepage;
    mailAddress_ = settings_.mailAddress.isEmpty() ? QString::fromStdString(BuiltInMailAddress())
                                                   : settings_.mailAddress;
    texts_ = &TextsFor(languageKind_);
    stopCaption_ = QStringLiteral("&Abbrechen");
    // The buttons were created with German captions, so just the other case needs work. The stop
    // caption is kept aside until OnUpdateClicked shows it.
    if (languageKind_ != kLanguageGerman) {
        updateButton_->setText(QStringLiteral("&Get new version"));
        homepageButton_->setText(QStringLiteral("Visit &homepage"));
        mailButton_->setText(QStringLiteral("Send &email"));
        stopCaption_ = QStringLiteral("&Stop");
    }
    // Has to follow the caption changes, since it measures the captions as they stand.
    ChooseFont();

    const QString site = settings_.updateSite.isEmpty() ? QString::fromStdString(UpdateBase())
                                                        : settings_.updateSite;
    // The check receives a reference to the adapter, so the adapter must be created first.
    updateUser_ = std::make_unique<UpdateUserAdapter>(*this, dialogs_, opener_, *statusText_);
    updateCheck_ = std::make_unique<UpdateCheck>(
        *updateUser_, version_, *texts_,
        UpdateSource{QFile::encodeName(ProgramPath()).toStdString(), archiveName_.toStdString(),
                     DownloadBase(site.toStdString())});
}

void AboutDialog::ChooseFont() {
    // The buttons' pictures and margins take room from the caption; when even the smallest size
    // is too wide the condensed cut has to do.
    std::vector<CaptionRoom> captions;
    for (const QPushButton* button : {okButton_, updateButton_, homepageButton_, mailButton_}) {
        // The margin counts on both sides: the 83-pixel homepage button leaves 83 - 8 = 75 pixels,
        // less kIconRight, for its caption.
        captions.push_back({VisibleCaption(*button),
                            button->width() - ImageButton::kIconRight - 2 * kCaptionMargin});
    }
    // The font passes down to children that have none of their own, which is why the status bar's
    // font is set again afterwards.
    setFont(FittingDesignFont(captions, {QFont::Unstretched, QFont::Condensed}));
    // The status bar keeps the system's status-bar font.
    statusBar_->setFont(QApplication::font("QStatusBar"));
    for (QLabel* label : {copyrightLabel_, homepageLabel_, dateLabel_, versionLabel_}) {
        // The labels were sized for the earlier font and could cut off their text in the new one.
        label->adjustSize();
    }
}

void AboutDialog::showEvent(QShowEvent* event) {
    // Only a change from hidden to visible; restoring from an icon is no new showing.
    if (!event->spontaneous()) RefreshOnShow();
    QDialog::showEvent(event);
}

// Reads the version and the file date anew at each showing. Labels are resized after each text
// change because no layout does it for them.
void AboutDialog::RefreshOnShow() {
    setWindowTitle(FromUtf8(texts_->captionPrefix) + QGuiApplication::applicationDisplayName());

    std::string version = versionText_.toStdString();
    // If the version cannot be read, versionText_ keeps its previous content: empty at first,
    // later the last version that was read.
    if (GetVersionText(version, version_)) versionText_ = QString::fromStdString(version);
    // The build's own word size: users quote this label when they report a problem.
    versionLabel_->setText(QStringLiteral("Version : ") + versionText_ +
                           QStringLiteral(" (%1 Bit)").arg(QSysInfo::WordSize));
    versionLabel_->adjustSize();

    homepageLabel_->setText(QStringLiteral("Homepage: ") + homepage_);
    homepageLabel_->adjustSize();

    QString date = FromUtf8(texts_->datePrefix);
    const QDateTime written = QFileInfo(ProgramPath()).lastModified();
    // Without a readable file date the label shows just its prefix.
    if (written.isValid()) {
        const QLocale locale = QLocale::system();
        date += locale.toString(written.date(), QLocale::ShortFormat);
        const QTime time = written.time();
        // A time of exactly 00:00:00 is left out and the date stands alone; 14:05:00 is shown,
        // because one non-zero part is enough.
        if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
            date += ' ' + locale.toString(time, QLocale::LongFormat);
        }
    }
    dateLabel_->setText(date);
    dateLabel_->adjustSize();

    CenterOverOwner();
    // The dialog is reused, so the focus may still be on the button used last time.
    okButton_->setFocus();
}

void AboutDialog::CenterOverOwner() {
    // window() finds the top-level window even when the parent is an embedded widget. Without a
    // parent the position is left alone.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr) return;
    const QRect frame = frameGeometry();
    const QPoint offset = pos() - frame.topLeft();
    // Centres the frame, not just the client area. With the owner's centre at (500, 400) and a
    // frame of 380 by 170, the top left corner goes to (310, 315), plus any offset between pos()
    // and the frame.
    move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) + offset);
}

void AboutDialog::closeEvent(QCloseEvent* event) {
    HideAndStopCheck();
    event->accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // Esc does not close this dialog; Enter still presses "OK".
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDialog::HideAndStopCheck() {
    hide();
    // A check nobody can see any more would otherwise pop up its save dialog later on its own,
    // and it keeps the program alive after the main window has closed.
    updateCheck_->Cancel();
}

void AboutDialog::OnOkClicked() {
    // Goes through close() rather than accept() so that closeEvent runs and a running check is
    // cancelled.
    close();
}

void AboutDialog::OnHomepageClicked() {
    try {
        opener_.Open(homepage_.toStdString());
    } catch (const std::exception&) {
        // Nothing is reported: without a browser the button simply does nothing.
    }
}

void AboutDialog::OnMailClicked() {
    try {
        opener_.Open("mailto:" + mailAddress_.toStdString());
    } catch (const std::exception&) {
        // As for the web site: a missing mail program is not reported.
    }
}

void AboutDialog::OnUpdateClicked() {
    // The progress line lets clicks through: while a check runs, the button stops it instead of
    // starting another one.
    if (updateCheck_->Running()) {
        updateCheck_->Cancel();
        return;
    }
    // Puts the caption back when the function is left, even if Run() throws. It must be
    // initialised before the stop caption is set, or it would save the wrong text, and the button
    // must still exist when Run() returns.
    struct Caption {
        QPushButton* button;
        QString caption;
        ~Caption() { button->setText(caption); }
    } restore{updateButton_, updateButton_->text()};
    updateButton_->setText(stopCaption_);
    updateCheck_->Run();
}

std::int64_t AboutDialog::AnnouncedLength() const {
    return updateCheck_->AnnouncedLength();
}

bool AboutDialog::UpdateRunning() const {
    return updateCheck_->Running();
}

QString AboutDialog::StatusText() const {
    return statusText_->text();
}

}  // namespace tessaro
