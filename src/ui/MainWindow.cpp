#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "base/Error.h"
#include "base/File.h"
#include "base/Paths.h"
#include "engine/Engine.h"
#include "intake/Intake.h"
#include "platform/DocumentOpener.h"
#include "ui/BusyCursor.h"
#include "ui/Clipboard.h"
#include "ui/Dialogs.h"
#include "ui/DroppedFile.h"
#include "ui/ErrorReporter.h"
#include "ui/FitText.h"
#include "ui/PreviewSave.h"
#include "ui/PreviewWindow.h"
#include "ui/RasterImage.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValidateEdit.h"

namespace tessaro {
namespace {

// Hints are kept with their controls but never shown: the window does not
// switch hint display on.
const char* const kHintProperty = "hint";

// The command buttons stand one below the other, this far apart.
constexpr int kButtonPitch = 40;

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

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Tessaro"));
    // The designed form, grown by one button row for "&Preview".
    resize(313, 265 + kButtonPitch);
    setAcceptDrops(true);
    CreateControls();
    ChooseFont();
    SetTabOrder();
    ConnectCommands();
    // The create hook runs once every control holds its design value; its errors
    // are reported and the window opens all the same.
    RunGuarded("FormCreate", &MainWindow::RestoreControls);
    // On its own, so a width the edit refuses does not lose the style, nor the other way round.
    RunGuarded("FormCreate", &MainWindow::RestorePreviewStyle);
}

MainWindow::~MainWindow() {
    // Before any control goes, so the values the user left are the ones saved.
    RunGuarded("FormDestroy", &MainWindow::SaveControls);
}

void MainWindow::CreateControls() {
    // Creation order is the order the settings persistence walks the children in.
    pictureView = MakeLabel(this, "Image1", "", QRect(128, 112, 160, 145));
    pictureView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    widthLabel = MakeLabel(this, "Label1", "Image Width:", QRect(128, 13, 65, 13));
    pixelLabel = MakeLabel(this, "Label2", "Pixel", QRect(247, 13, 22, 13));
    loadButton = MakeButton(this, "Button1", "&Load Image", "&Loads an Image to process",
                            QRect(8, 8, 105, 25));

    widthEdit = new ValidateEdit(this);
    widthEdit->setObjectName(QStringLiteral("Breite"));
    widthEdit->setGeometry(199, 10, 42, 21);
    widthEdit->setText(QStringLiteral("80"));
    widthEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widthEdit->setProperty(
        kHintProperty, QStringLiteral("Size is also the number of chars in one line in the Text. "
                                      "The height will be caclulated to maintain the aspect "
                                      "ratio"));

    saveButton =
        MakeButton(this, "Button2", "&Save ASCII-Graphic",
                   "Creates an HTML-File color coded based on the Image", QRect(8, 88, 105, 25));
    aboutButton =
        MakeButton(this, "Button3", "&Info", "Info about the program, contact to the author",
                   QRect(8, 128, 105, 25));
    closeButton =
        MakeButton(this, "Button4", "&Close", "Clse this Programm", QRect(8, 168, 105, 25));
    resizeButton = MakeButton(this, "Button5", "&Resize",
                              "Resizes the loaded image if you adjusts the image width",
                              QRect(8, 48, 105, 25));

    modeGroup = new RadioGroup(this);
    modeGroup->setObjectName(QStringLiteral("Wahl"));
    modeGroup->setTitle(QStringLiteral("Mode:"));
    modeGroup->setGeometry(120, 37, 168, 69);
    modeGroup->SetItems({QStringLiteral("Monochrome"), QStringLiteral("Color, Chars ACGT"),
                         QStringLiteral("Color, all ASCII-Chars")});
    modeGroup->SetItemIndex(1);
    // Three choices in 69 pixels including the caption: the style's roomy default margins would
    // squeeze the rows into each other.
    if (QLayout* rows = modeGroup->layout()) rows->setContentsMargins(8, 0, 8, 0);

    // Made after every stored control; a button stores nothing, and its name is no entry of the
    // settings file.
    previewButton = MakeButton(this, "PreviewButton", "&Preview",
                               "Shows the character picture as the save would write it",
                               closeButton->geometry().translated(0, kButtonPitch));

    pictureDialog = new FileDialogState(this);
    pictureDialog->setObjectName(QStringLiteral("PictureDialog"));
    saveDialog = new FileDialogState(this);
    saveDialog->setObjectName(QStringLiteral("SaveTextFileDialog"));
}

void MainWindow::ChooseFont() {
    // A button's frame and a radio button's indicator take room from the caption.
    constexpr int kButtonPadding = 8;
    constexpr int kIndicatorRoom = 32;
    std::vector<CaptionRoom> captions;
    for (const QPushButton* button :
         {loadButton, saveButton, aboutButton, closeButton, resizeButton, previewButton}) {
        captions.push_back({VisibleCaption(*button), button->width() - kButtonPadding});
    }
    for (const QString& item : modeGroup->Items()) {
        captions.push_back({item, modeGroup->width() - kIndicatorRoom});
    }
    const QFont font = FittingDesignFont(captions);
    setFont(font);
    // Labels size themselves to their text, as the designed ones did, but never below their
    // designed size; they only grow to the right and downwards, away from their neighbours' left
    // edges.
    const QFontMetrics metrics(font);
    for (QLabel* label : {widthLabel, pixelLabel}) {
        label->resize(std::max(label->width(), metrics.horizontalAdvance(label->text())),
                      std::max(label->height(), metrics.height()));
    }
}

void MainWindow::SetTabOrder() {
    // "&Resize" comes fifth although it is the second button from the top; "&Preview", added
    // last, comes last.
    QWidget* const order[] = {loadButton,  widthEdit,    saveButton, aboutButton,
                              closeButton, resizeButton, modeGroup,  previewButton};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::ConnectCommands() {
    const struct {
        QPushButton* button;
        const char* command;
        void (MainWindow::*handler)();
    } commands[] = {
        {loadButton, "Button1Click", &MainWindow::OnLoadClicked},
        {saveButton, "Button2Click", &MainWindow::OnSaveClicked},
        {aboutButton, "Button3Click", &MainWindow::OnAboutClicked},
        {closeButton, "Button4Click", &MainWindow::OnCloseClicked},
        {resizeButton, "Button5Click", &MainWindow::OnResizeClicked},
        {previewButton, "PreviewButtonClick", &MainWindow::OnPreviewClicked},
    };
    for (const auto& c : commands) {
        const std::string command = c.command;
        const auto handler = c.handler;
        connect(c.button, &QPushButton::clicked, this,
                [this, command, handler] { RunGuarded(command, handler); });
    }
    // The preview follows the mode as soon as it changes.
    connect(modeGroup, &RadioGroup::itemIndexChanged, this,
            [this] { RunGuarded("WahlClick", &MainWindow::UpdatePreview); });
}

void MainWindow::RunGuarded(const std::string& command, void (MainWindow::*handler)()) {
    services_.reporter.Guard(command, [this, handler] { (this->*handler)(); });
}

void MainWindow::RunGuarded(const std::string& command, const std::function<void()>& work) {
    services_.reporter.Guard(command, work);
}

void MainWindow::SetAboutDialog(QWidget* dialog) {
    aboutDialog_ = dialog;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    // The about dialog's update check may be running inside one of its own progress lines; the
    // program can only end once that has returned, so closing the dialog stops it.
    if (aboutDialog_) aboutDialog_->close();
    emit closed();
}

void MainWindow::RestoreControls() {
    if (services_.loadState) services_.loadState(this);
}

void MainWindow::RestorePreviewStyle() {
    if (!services_.loadPreviewStyle) return;
    const std::optional<PreviewStyle> stored = services_.loadPreviewStyle();
    if (!stored) return;
    previewStyle_ = *stored;
    keepPreviewStyle_ = true;
}

void MainWindow::SaveControls() {
    if (services_.saveState) services_.saveState(this);
    if (keepPreviewStyle_ && services_.savePreviewStyle) services_.savePreviewStyle(previewStyle_);
}

void MainWindow::OnLoadClicked() {
    QStringList filters;
    for (const std::string& filter : OpenDialogFilters()) filters << QString::fromStdString(filter);
    QString selected = pictureDialog->selectedFilter.isEmpty() && !filters.isEmpty()
                           ? filters.first()
                           : pictureDialog->selectedFilter;
    const std::optional<QString> name = services_.dialogs.OpenPicture(this, filters, selected);
    if (!name) return;
    pictureDialog->selectedFilter = selected;
    LoadFile(*name);
}

void MainWindow::LoadFile(const QString& fileName) {
    pictureDialog->fileName = fileName;
    LoadChosenPicture();
}

void MainWindow::LoadDroppedFile(const QString& fileName) {
    RunGuarded("FormDragDrop", [this, fileName] { LoadFile(fileName); });
}

void MainWindow::OpenFile(const QString& fileName) {
    const QString fullName = QFileInfo(fileName).absoluteFilePath();
    RunGuarded("OpenFile", [this, fullName] { LoadFile(fullName); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    LoadDroppedFile(*file);
}

void MainWindow::OnResizeClicked() {
    LoadChosenPicture();
}

void MainWindow::LoadChosenPicture() {
    const BusyCursor busy;
    try {
        tessaro::LoadAndScalePicture(
            picture_, PictureSource::FromPath(ToPath(pictureDialog->fileName)), widthEdit->Value());
    } catch (...) {
        // A failure after the read has already replaced the picture: show the new
        // one unscaled, in the control's old size, and let the error go on to the
        // reporter.
        try {
            ShowDisplayedPicture(false);
            UpdatePreview();
        } catch (...) {
            // The load's own error is the one to report.
        }
        throw;
    }
    ShowDisplayedPicture(true);
    UpdatePreview();
}

void MainWindow::ShowDisplayedPicture(bool takeSize) {
    // The screen shows the picture's pixels as they are; a metafile, which has
    // none of its own, shows as the white area of its size.
    static const Raster kNothing;
    const Raster& pixels = picture_.displayed ? picture_.displayed->pixels : kNothing;
    pictureView->setPixmap(QPixmap::fromImage(RasterToImage(pixels)));
    if (takeSize) pictureView->resize(pixels.Width(), pixels.Height());
}

bool MainWindow::RefusedWithoutPicture() {
    if (picture_.loaded) return false;
    services_.dialogs.Error(this, QStringLiteral("Error"),
                            QStringLiteral("Please load an image first!"));
    return true;
}

std::optional<std::string> MainWindow::AskDocumentName() {
    const std::optional<QString> chosen = services_.dialogs.SaveFile(
        this, QString(), QString(), saveDialog->fileName, QStringLiteral("html"), {});
    if (!chosen) return std::nullopt;
    const std::string fileName = ForceHtmlExtension(ToPath(*chosen));
    saveDialog->fileName = FromPath(fileName);
    return fileName;
}

void MainWindow::OnSaveClicked() {
    if (RefusedWithoutPicture()) return;
    const std::optional<std::string> fileName = AskDocumentName();
    if (!fileName) return;
    const BusyCursor busy;
    SaveDocument(*fileName);
}

void MainWindow::SaveDocument(const std::string& fileName) {
    SaveAsciiGraphic(
        fileName, DocumentModeFromIndex(modeGroup->ItemIndex()),
        [this] { return picture_.displayed ? CopyPictureToRaster(*picture_.displayed) : Raster(); },
        services_.glyphs, [this](const std::string& path) { services_.opener.Open(path); });
}

void MainWindow::OnPreviewClicked() {
    if (RefusedWithoutPicture()) return;
    if (!preview_) {
        preview_ = new PreviewWindow(
            {services_.glyphs, services_.clipboard ? *services_.clipboard : SystemClipboard(),
             services_.reporter},
            this);
        preview_->SetStyle(previewStyle_);
        connect(preview_, &PreviewWindow::saveRequested, this,
                [this] { RunGuarded("Button2Click", &MainWindow::OnPreviewSave); });
        connect(preview_, &PreviewWindow::styleChosen, this, &MainWindow::OnPreviewStyleChosen);
        connect(preview_, &PreviewWindow::fileDropped, this, &MainWindow::LoadDroppedFile);
    }
    RefreshPreview();
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void MainWindow::OnPreviewStyleChosen(PreviewStyle style) {
    previewStyle_ = style;
    keepPreviewStyle_ = keepPreviewStyle_ || style != PreviewStyle::AsSaved;
}

void MainWindow::OnPreviewSave() {
    if (RefusedWithoutPicture()) return;
    QString filter =
        previewSaveFilter_.isEmpty() ? SaveFilterOf(SaveFormat::Html) : previewSaveFilter_;
    const std::optional<QString> chosen = services_.dialogs.SaveFileChoosing(
        this, QString(), saveDialog->fileName, SaveFilters(), filter);
    if (!chosen) return;
    const SaveTarget target = SaveTargetOf(ToPath(*chosen), filter);
    previewSaveFilter_ = SaveFilterOf(target.format);
    saveDialog->fileName = FromPath(target.path);
    const BusyCursor busy;
    // The saved page is the main window's own save, letters drawn afresh and all; every other
    // style, and every picture, is written from the page the preview shows.
    if (target.format == SaveFormat::Html &&
        (!preview_ || preview_->Style() == PreviewStyle::AsSaved)) {
        SaveDocument(target.path);
        return;
    }
    if (!preview_ || !preview_->HasPage()) return;
    preview_->Page().Save(target.format, target.path);
    services_.opener.Open(target.path);
}

void MainWindow::UpdatePreview() {
    // Drawn only while it can be seen; "&Preview" draws it afresh before showing it again.
    if (preview_ && preview_->isVisible()) RefreshPreview();
}

void MainWindow::RefreshPreview() {
    const DocumentMode mode = DocumentModeFromIndex(modeGroup->ItemIndex());
    if (!picture_.displayed) {
        preview_->ShowNoPage(QString());
        return;
    }
    Raster picture;
    try {
        picture = CopyPictureToRaster(*picture_.displayed);
    } catch (const ConversionError& e) {
        // The save would stop with this error after the first lines; the preview says so.
        preview_->ShowNoPage(QString::fromStdString(e.what()));
        return;
    }
    preview_->ShowPage({std::move(picture), mode, ToPath(pictureDialog->fileName)});
}

void MainWindow::OnAboutClicked() {
    if (!aboutDialog_) return;
    aboutDialog_->show();
    aboutDialog_->raise();
    aboutDialog_->activateWindow();
}

void MainWindow::OnCloseClicked() {
    close();
}

}  // namespace tessaro
