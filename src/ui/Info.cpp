#include "ui/Info.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSysInfo>
#include <exception>

#include "engine/DocumentOpener.h"
#include "platform/ExecutablePath.h"
#include "platform/Language.h"
#include "platform/qt/QtDocumentOpener.h"
#include "ui/Dialogs.h"
#include "update/Names.h"
#include "update/Texts.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"

// Resources of a static library must be registered by hand, from the global namespace.
static void RegisterInfoIcons() {
    Q_INIT_RESOURCE(info_icons);
}

namespace tessaro {
namespace {

constexpr int kClientWidth = 376;
constexpr int kClientHeight = 143;
constexpr int kIconSize = 16;
constexpr int kIconLeft = 6;
constexpr int kHintMilliseconds = 5000;
constexpr int kDesignFontPixels = 11;  // 8 points at 96 dpi
constexpr int kSmallestFontPixels = 8;
constexpr int kCaptionMargin = 4;

enum Image { kMailImage = 0, kHomepageImage = 1, kOkImage = 2, kDownloadImage = 3 };

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's messages separate their lines by a lone carriage return; Qt's boxes want '\n'.
QString MessageText(const std::string& text) {
    return FromUtf8(text).replace(QChar('\r'), QChar('\n'));
}

// "Description (*.x)|*.x" as Qt's "Description (*.x)".
QString QtFilter(const std::string& filter) {
    const QString text = FromUtf8(filter);
    const qsizetype bar = text.indexOf('|');
    if (bar < 0) return text;
    const QString description = text.left(bar);
    const QString pattern = text.mid(bar + 1);
    return description.contains('(') ? description : description + " (" + pattern + ")";
}

QString Hint(const QString& title, const QString& text) {
    return "<b>" + title.toHtmlEscaped() + "</b><br>" + text.toHtmlEscaped();
}

// A push button whose picture stands at a fixed distance from its left edge, with the caption
// centred in the room right of it.
class ImageButton final : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QRect iconRect(kIconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
        icon().paint(&painter, iconRect, Qt::AlignCenter, mode);
        option.rect.setLeft(iconRect.right() + 1);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }
};

bool CaptionsFit(const QFont& font, std::initializer_list<const QPushButton*> buttons) {
    const QFontMetrics metrics(font);
    for (const QPushButton* button : buttons) {
        const QString caption = QString(button->text()).remove('&');
        const int room = button->width() - kIconLeft - kIconSize - 2 * kCaptionMargin;
        if (metrics.horizontalAdvance(caption) > room) return false;
    }
    return true;
}

// The largest size from the designed one down that lets every caption fit, in the normal cut
// and then in the condensed one; the smallest condensed size when none does.
QFont FittingFont(QFont font, std::initializer_list<const QPushButton*> buttons) {
    for (const int stretch : {int{QFont::Unstretched}, int{QFont::Condensed}}) {
        font.setStretch(stretch);
        for (int pixels = kDesignFontPixels; pixels >= kSmallestFontPixels; --pixels) {
            font.setPixelSize(pixels);
            if (CaptionsFit(font, buttons)) return font;
        }
    }
    return font;
}

QtDocumentOpener& DesktopOpener() {
    static QtDocumentOpener opener;
    return opener;
}

}  // namespace

// The update check's questions and messages as the dialog's message boxes, its progress line in
// the status bar.
class Tinfodialog::UpdateUserAdapter final : public UpdateUser {
  public:
    explicit UpdateUserAdapter(Tinfodialog& dialog) : dialog_(dialog) {}

    void Inform(const std::string& text) override {
        dialog_.dialogs_.Information(&dialog_, Title(), MessageText(text));
    }
    bool Ask(const std::string& text) override {
        return dialog_.dialogs_.Question(&dialog_, Title(), MessageText(text));
    }
    std::optional<std::string> ChooseArchiveFile(const ArchiveSaveRequest& request) override {
        const std::optional<QString> chosen = dialog_.dialogs_.SaveFile(
            &dialog_, QString(), QFile::decodeName(request.folder.c_str()),
            QFile::decodeName(request.proposedName.c_str()),
            QString::fromStdString(request.defaultSuffix), {QtFilter(request.filter)});
        if (!chosen) return std::nullopt;
        return QFile::encodeName(*chosen).toStdString();
    }
    bool OpenArchive(const std::string& path) override {
        // The desktop seam has no result; an opener that cannot open says so by throwing.
        try {
            dialog_.opener_.Open(path);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    void ShowStatus(const std::string& text) override {
        dialog_.statusText_->setText(FromUtf8(text));
        QCoreApplication::processEvents();
    }
    std::string DecimalSeparator() const override {
        return QLocale::system().decimalPoint().toStdString();
    }

  private:
    static QString Title() { return QGuiApplication::applicationDisplayName(); }

    Tinfodialog& dialog_;
};

Tinfodialog::Tinfodialog(QWidget* parent)
    : Tinfodialog(parent, SystemDialogs(), DesktopOpener(), CompiledInVersion(),
                  UserLanguageKind()) {}

Tinfodialog::Tinfodialog(QWidget* parent, Dialogs& dialogs, DocumentOpener& opener,
                         const VersionSource& version, unsigned languageKind, InfoSettings settings)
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
    FormCreate();
}

Tinfodialog::~Tinfodialog() = default;

void Tinfodialog::CreateControls() {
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
    Copyrightlabel = label("Copyrightlabel", QStringLiteral("Copyright \u00A9 Quendrik"), 47);
    Homepagelabel = label("Homepagelabel", QStringLiteral("Homepage"), 68);
    Datumlabel = label("Datumlabel", QStringLiteral("Datum"), 28);
    Versionlabel = label("Versionlabel", QStringLiteral("version"), 7);
    CreateStatusbar();
    CreateButtons();
    SetHints();
}

void Tinfodialog::CreateStatusbar() {
    Statusbar = new QStatusBar(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    Statusbar->setSizeGripEnabled(false);
    Statusbar->setFont(QApplication::font("QStatusBar"));
    Statusbar->setGeometry(0, 124, kClientWidth, 19);
    // One text area over the whole bar; a temporary message would vanish on a mouse-over.
    statusText_ = new QLabel(Statusbar);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    Statusbar->addWidget(statusText_, 1);
}

void Tinfodialog::CreateButtons() {
    RegisterInfoIcons();
    ImageList1 = {
        QIcon(QStringLiteral(":/info/mail.png")), QIcon(QStringLiteral(":/info/homepage.png")),
        QIcon(QStringLiteral(":/info/ok.png")), QIcon(QStringLiteral(":/info/download.png"))};
    const auto button = [this](const char* name, const QString& caption, QRect geometry,
                               Image image) {
        auto* created = new ImageButton(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        created->setGeometry(geometry);
        created->setIcon(ImageList1[image]);
        created->setIconSize(QSize(kIconSize, kIconSize));
        return created;
    };
    Okbut = button("Okbut", QStringLiteral("&OK"), {5, 93, 56, 27}, kOkImage);
    Getnewversion =
        button("Getnewversion", QStringLiteral("&Neue Version"), {72, 93, 91, 27}, kDownloadImage);
    Homepagebut =
        button("Homepagebut", QStringLiteral("&Homepage"), {171, 93, 83, 27}, kHomepageImage);
    Emailbut = button("Emailbut", QStringLiteral("&Mail"), {266, 93, 90, 27}, kMailImage);

    Okbut->setDefault(true);
    for (QPushButton* b : {Getnewversion, Homepagebut, Emailbut}) b->setAutoDefault(false);
    setTabOrder(Okbut, Getnewversion);
    setTabOrder(Getnewversion, Homepagebut);
    setTabOrder(Homepagebut, Emailbut);

    connect(Okbut, &QPushButton::clicked, this, &Tinfodialog::Okbutclick);
    connect(Getnewversion, &QPushButton::clicked, this, &Tinfodialog::Getnewversionclick);
    connect(Homepagebut, &QPushButton::clicked, this, &Tinfodialog::Homepagebutclick);
    connect(Emailbut, &QPushButton::clicked, this, &Tinfodialog::Emailbutclick);
}

// The hints stay German in both languages.
void Tinfodialog::SetHints() {
    const struct {
        QWidget* control;
        const char* title;
        const char* text;
    } hints[] = {
        {Versionlabel, "Version", "Geben Sie diese Informationen bei Kontaktaufnahme an"},
        {Datumlabel, "Erstelldatum", "Speicherdatum dieser Version"},
        {Copyrightlabel, "Urheber", "Der Programmierer dieses Programmes"},
        {Homepagelabel, "Homepage", "Die Homepage mit interessanten Themen"},
        {Okbut, "Ok", "Schließt diesen Dialog"},
        {Getnewversion, "Download", "Holt eine neue Version dieses Programmes über das Internet"},
        {Homepagebut, "Homepage", "Ruft den Webbrowser mit der Homepage des Autors auf"},
        {Emailbut, "E-Mail", "Startet ihr Mailprogramm zum schreiben einer Mail an den Autor"},
        {Statusbar, "Status", "Fortschritt des Downloads"},
    };
    for (const auto& hint : hints) {
        hint.control->setToolTip(Hint(QString::fromUtf8(hint.title), QString::fromUtf8(hint.text)));
        hint.control->setToolTipDuration(kHintMilliseconds);
    }
}

QString Tinfodialog::ProgramPath() const {
    if (!settings_.executablePath.isEmpty()) return settings_.executablePath;
    const std::string path = ExecutablePath();
    return path.empty() ? QCoreApplication::applicationFilePath() : QFile::decodeName(path.c_str());
}

void Tinfodialog::FormCreate() {
    Zipname = QString::fromStdString(ZipNameFor(ProgramPath().toStdString()));
    Homepage = settings_.homepage.isEmpty() ? QString::fromStdString(BuiltInHomepage())
                                            : settings_.homepage;
    Mailadresse = settings_.mailAddress.isEmpty() ? QString::fromStdString(BuiltInMailAddress())
                                                  : settings_.mailAddress;
    texts_ = &TextsFor(languageKind_);
    stopCaption_ = QStringLiteral("&Abbrechen");
    if (languageKind_ != kLanguageGerman) {
        Getnewversion->setText(QStringLiteral("&Get new version"));
        Homepagebut->setText(QStringLiteral("Visit &homepage"));
        Emailbut->setText(QStringLiteral("Send &email"));
        stopCaption_ = QStringLiteral("&Stop");
    }
    ChooseFont();

    const QString site = settings_.updateSite.isEmpty() ? QString::fromStdString(UpdateBase())
                                                        : settings_.updateSite;
    updateUser_ = std::make_unique<UpdateUserAdapter>(*this);
    updateCheck_ = std::make_unique<UpdateCheck>(
        *updateUser_, version_, *texts_,
        UpdateSource{QFile::encodeName(ProgramPath()).toStdString(), Zipname.toStdString(),
                     DownloadBase(site.toStdString())});
}

void Tinfodialog::ChooseFont() {
    // Tahoma as designed where the system has it. Otherwise the desktop's sans, as large as it can
    // be up to the designed 11 pixels while the captions still fit the fixed buttons, and its
    // condensed cut when even the smallest size is too wide: the common Linux sans fonts run
    // wider than Tahoma.
    const std::initializer_list<const QPushButton*> buttons{Okbut, Getnewversion, Homepagebut,
                                                            Emailbut};
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        font = QFont(QStringLiteral("Tahoma"));
        font.setPixelSize(kDesignFontPixels);
    } else {
        font = FittingFont(font, buttons);
    }
    setFont(font);
    // The status bar keeps the system's status-bar font.
    Statusbar->setFont(QApplication::font("QStatusBar"));
    for (QLabel* label : {Copyrightlabel, Homepagelabel, Datumlabel, Versionlabel}) {
        label->adjustSize();
    }
}

void Tinfodialog::showEvent(QShowEvent* event) {
    // Only a change from hidden to visible; restoring from an icon is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void Tinfodialog::FormShow() {
    setWindowTitle(FromUtf8(texts_->captionPrefix) + QGuiApplication::applicationDisplayName());

    std::string version = Version.toStdString();
    if (GetVersionText(version, version_)) Version = QString::fromStdString(version);
    // The build's own word size: users quote this label when they report a problem.
    Versionlabel->setText(QStringLiteral("Version : ") + Version +
                          QStringLiteral(" (%1 Bit)").arg(QSysInfo::WordSize));
    Versionlabel->adjustSize();

    Homepagelabel->setText(QStringLiteral("Homepage: ") + Homepage);
    Homepagelabel->adjustSize();

    QString date = FromUtf8(texts_->datePrefix);
    const QDateTime written = QFileInfo(ProgramPath()).lastModified();
    if (written.isValid()) {
        const QLocale locale = QLocale::system();
        date += locale.toString(written.date(), QLocale::ShortFormat);
        const QTime time = written.time();
        if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
            date += ' ' + locale.toString(time, QLocale::LongFormat);
        }
    }
    Datumlabel->setText(date);
    Datumlabel->adjustSize();

    CenterOverOwner();
    Okbut->setFocus();
}

void Tinfodialog::CenterOverOwner() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr) return;
    const QRect frame = frameGeometry();
    const QPoint offset = pos() - frame.topLeft();
    move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) + offset);
}

void Tinfodialog::closeEvent(QCloseEvent* event) {
    Formclose();
    event->accept();
}

void Tinfodialog::keyPressEvent(QKeyEvent* event) {
    // Esc does not close this dialog; Enter still presses "OK".
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tinfodialog::Formclose() {
    hide();
    // A check nobody can see any more would otherwise pop up its save dialog later on its own,
    // and it keeps the program alive after the main window has closed.
    updateCheck_->Cancel();
}

void Tinfodialog::Okbutclick() {
    close();
}

void Tinfodialog::Homepagebutclick() {
    try {
        opener_.Open(Homepage.toStdString());
    } catch (const std::exception&) {
        // Nothing is reported: without a browser the button simply does nothing.
    }
}

void Tinfodialog::Emailbutclick() {
    try {
        opener_.Open("mailto:" + Mailadresse.toStdString());
    } catch (const std::exception&) {
        // As for the web site: a missing mail program is not reported.
    }
}

void Tinfodialog::Getnewversionclick() {
    // The progress line lets clicks through: while a check runs, the button stops it instead of
    // starting another one.
    if (updateCheck_->Running()) {
        updateCheck_->Cancel();
        return;
    }
    struct Caption {
        QPushButton* button;
        QString caption;
        ~Caption() { button->setText(caption); }
    } restore{Getnewversion, Getnewversion->text()};
    Getnewversion->setText(stopCaption_);
    updateCheck_->Run();
}

std::int64_t Tinfodialog::Filelen() const {
    return updateCheck_->Filelen();
}

bool Tinfodialog::UpdateRunning() const {
    return updateCheck_->Running();
}

QString Tinfodialog::StatusText() const {
    return statusText_->text();
}

}  // namespace tessaro
