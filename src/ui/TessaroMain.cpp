#include "ui/TessaroMain.h"

#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "engine/HtmlDocument.h"
#include "intake/Picture.h"
#include "intake/PictureKinds.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReporter.h"
#include "ui/RasterImage.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValidateEdit.h"

namespace tessaro {
namespace {

// Hints are kept with their controls but never shown: the window does not
// switch hint display on.
const char* const kHintProperty = "hint";

constexpr int kDesignFontPixels = 11;  // 8 points at 96 dpi
constexpr int kSmallestFontPixels = 8;

bool HasTahoma() {
    return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
}

QFont FontOfSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        QRect geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setProperty(kHintProperty, QString::fromUtf8(hint));
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// Paths travel to the engine in the file system's own encoding.
std::string ToPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}
QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

TForm3::TForm3(Form3Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Tessaro"));
    resize(313, 265);
    CreateControls();
    ChooseFont();
    SetTabOrder();
    ConnectCommands();
    // The create hook runs once every control holds its design value; its errors
    // are reported and the window opens all the same.
    RunGuarded("FormCreate", &TForm3::FormCreate);
}

TForm3::~TForm3() {
    // Before any control goes, so the values the user left are the ones saved.
    RunGuarded("FormDestroy", &TForm3::FormDestroy);
}

void TForm3::CreateControls() {
    // Creation order is the order the settings persistence walks the children in.
    Image1 = MakeLabel(this, "Image1", "", QRect(128, 112, 160, 145));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = MakeLabel(this, "Label1", "Image Width:", QRect(128, 13, 65, 13));
    Label2 = MakeLabel(this, "Label2", "Pixel", QRect(247, 13, 22, 13));
    Button1 = MakeButton(this, "Button1", "&Load Image", "&Loads an Image to process",
                         QRect(8, 8, 105, 25));

    Breite = new ValidateEdit(this);
    Breite->setObjectName(QStringLiteral("Breite"));
    Breite->setGeometry(199, 10, 42, 21);
    Breite->setText(QStringLiteral("80"));
    Breite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Breite->setProperty(kHintProperty,
                        QStringLiteral("Size is also the number of chars in one line in the Text. "
                                       "The height will be caclulated to maintain the aspect "
                                       "ratio"));

    Button2 =
        MakeButton(this, "Button2", "&Save ASCII-Graphic",
                   "Creates an HTML-File color coded based on the Image", QRect(8, 88, 105, 25));
    Button3 = MakeButton(this, "Button3", "&Info", "Info about the program, contact to the author",
                         QRect(8, 128, 105, 25));
    Button4 = MakeButton(this, "Button4", "&Close", "Clse this Programm", QRect(8, 168, 105, 25));
    Button5 = MakeButton(this, "Button5", "&Resize",
                         "Resizes the loaded image if you adjusts the image width",
                         QRect(8, 48, 105, 25));

    Wahl = new RadioGroup(this);
    Wahl->setObjectName(QStringLiteral("Wahl"));
    Wahl->setTitle(QStringLiteral("Mode:"));
    Wahl->setGeometry(120, 37, 168, 69);
    Wahl->SetItems({QStringLiteral("Monochrome"), QStringLiteral("Color, Chars ACGT"),
                    QStringLiteral("Color, all ASCII-Chars")});
    Wahl->SetItemIndex(1);
    // Three choices in 69 pixels including the caption: the style's roomy default margins would
    // squeeze the rows into each other.
    if (QLayout* rows = Wahl->layout()) rows->setContentsMargins(8, 0, 8, 0);

    PictureDialog = new FileDialogState(this);
    PictureDialog->setObjectName(QStringLiteral("PictureDialog"));
    SaveTextFileDialog = new FileDialogState(this);
    SaveTextFileDialog->setObjectName(QStringLiteral("SaveTextFileDialog"));
}

bool TForm3::CaptionsFit(const QFont& font) const {
    const QFontMetrics metrics(font);
    // Room a button's frame and a radio button's indicator leave for the text.
    constexpr int kButtonPadding = 8;
    constexpr int kIndicatorRoom = 32;
    for (const QPushButton* button : {Button1, Button2, Button3, Button4, Button5}) {
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        if (metrics.horizontalAdvance(caption) > button->width() - kButtonPadding) return false;
    }
    for (const QString& item : Wahl->Items()) {
        if (metrics.horizontalAdvance(item) > Wahl->width() - kIndicatorRoom) return false;
    }
    return true;
}

void TForm3::ChooseFont() {
    // Tahoma as designed where the system has it. Otherwise the desktop's sans, as large as it
    // can be up to the designed 11 pixels while the captions still fit the fixed controls: the
    // common Linux sans fonts run wider than Tahoma.
    QFont font = FontOfSize(HasTahoma() ? QFont(QStringLiteral("Tahoma"))
                                        : QFontDatabase::systemFont(QFontDatabase::GeneralFont),
                            kDesignFontPixels);
    while (!HasTahoma() && font.pixelSize() > kSmallestFontPixels && !CaptionsFit(font)) {
        font = FontOfSize(font, font.pixelSize() - 1);
    }
    setFont(font);
    // Labels size themselves to their text, as the designed ones did, but never below their
    // designed size; they only grow to the right and downwards, away from their neighbours' left
    // edges.
    const QFontMetrics metrics(font);
    for (QLabel* label : {Label1, Label2}) {
        label->resize(std::max(label->width(), metrics.horizontalAdvance(label->text())),
                      std::max(label->height(), metrics.height()));
    }
}

void TForm3::SetTabOrder() {
    // "&Resize" comes fifth although it is the second button from the top.
    QWidget* const order[] = {Button1, Breite, Button2, Button3, Button4, Button5, Wahl};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm3::ConnectCommands() {
    const struct {
        QPushButton* button;
        const char* command;
        void (TForm3::*handler)();
    } commands[] = {
        {Button1, "Button1Click", &TForm3::Button1Click},
        {Button2, "Button2Click", &TForm3::Button2Click},
        {Button3, "Button3Click", &TForm3::Button3Click},
        {Button4, "Button4Click", &TForm3::Button4Click},
        {Button5, "Button5Click", &TForm3::Button5Click},
    };
    for (const auto& c : commands) {
        const std::string command = c.command;
        const auto handler = c.handler;
        connect(c.button, &QPushButton::clicked, this,
                [this, command, handler] { RunGuarded(command, handler); });
    }
}

void TForm3::RunGuarded(const std::string& command, void (TForm3::*handler)()) {
    services_.reporter.Guard(command, [this, handler] { (this->*handler)(); });
}

void TForm3::SetInfoDialog(QWidget* dialog) {
    infoDialog_ = dialog;
}

void TForm3::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    // The about dialog's update check may be running inside one of its own progress lines; the
    // program can only end once that has returned, so closing the dialog stops it.
    if (infoDialog_) infoDialog_->close();
    emit closed();
}

void TForm3::FormCreate() {
    if (services_.loadState) services_.loadState(this);
}

void TForm3::FormDestroy() {
    if (services_.saveState) services_.saveState(this);
}

void TForm3::Button1Click() {
    QStringList filters;
    for (const std::string& filter : OpenDialogFilters()) filters << QString::fromStdString(filter);
    QString selected = PictureDialog->SelectedFilter.isEmpty() && !filters.isEmpty()
                           ? filters.first()
                           : PictureDialog->SelectedFilter;
    const std::optional<QString> name = services_.dialogs.OpenPicture(this, filters, selected);
    if (!name) return;
    PictureDialog->SelectedFilter = selected;
    PictureDialog->FileName = *name;
    LoadAndScalePicture();
}

void TForm3::Button5Click() {
    LoadAndScalePicture();
}

void TForm3::LoadAndScalePicture() {
    const BusyCursor busy;
    try {
        tessaro::LoadAndScalePicture(picture_, ToPath(PictureDialog->FileName), Breite->Value());
    } catch (...) {
        // A failure after the read has already replaced the picture: show the new
        // one unscaled, in the control's old size, and let the error go on to the
        // reporter.
        try {
            ShowDisplayedPicture(false);
        } catch (...) {
            // The load's own error is the one to report.
        }
        throw;
    }
    ShowDisplayedPicture(true);
}

void TForm3::ShowDisplayedPicture(bool takeSize) {
    // The screen shows the picture's pixels as they are; a metafile, which has
    // none of its own, shows as the white area of its size.
    static const Raster kNothing;
    const Raster& pixels = picture_.displayed ? picture_.displayed->pixels : kNothing;
    Image1->setPixmap(QPixmap::fromImage(RasterToImage(pixels)));
    if (takeSize) Image1->resize(pixels.Width(), pixels.Height());
}

void TForm3::Button2Click() {
    if (!picture_.loaded) {
        services_.dialogs.Error(this, QStringLiteral("Error"),
                                QStringLiteral("Please load an image first!"));
        return;
    }
    const std::optional<QString> chosen = services_.dialogs.SaveFile(
        this, QString(), QString(), SaveTextFileDialog->FileName, QStringLiteral("html"), {});
    if (!chosen) return;
    const std::string fileName = ForceHtmlExtension(ToPath(*chosen));
    SaveTextFileDialog->FileName = FromPath(fileName);
    const BusyCursor busy;
    SaveAsciiGraphic(
        fileName, Wahl->ItemIndex(),
        [this] { return picture_.displayed ? CopyPictureToRaster(*picture_.displayed) : Raster(); },
        services_.glyphs, services_.opener);
}

void TForm3::Button3Click() {
    if (!infoDialog_) return;
    infoDialog_->show();
    infoDialog_->raise();
    infoDialog_->activateWindow();
}

void TForm3::Button4Click() {
    close();
}

}  // namespace tessaro
