#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "intake/Intake.h"
#include "ui/PreviewStyle.h"

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;

namespace tessaro {

class Clipboard;
class Dialogs;
class DocumentOpener;
class ErrorReporter;
class GlyphSource;
class PreviewWindow;
class RadioGroup;
class ValidateEdit;

// What a file dialog remembers while the program runs (not between runs: the
// settings file keeps neither): the last confirmed name and the filter chosen last. A child of the
// window like the controls, named after the dialog, so that walking the window's children meets the
// same components in the same order as the window was designed.
class FileDialogState : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    QString fileName;
    QString selectedFilter;
};

// Everything the main window talks to outside itself.
struct MainWindowServices {
    Dialogs& dialogs;
    DocumentOpener& opener;
    GlyphSource& glyphs;
    ErrorReporter& reporter;
    // The create and destroy hooks' work: restoring and saving the control
    // values.
    std::function<void(QWidget*)> loadState;
    std::function<void(QWidget*)> saveState;
    // Where "Copy as HTML" puts the page; the system clipboard when none is given.
    Clipboard* clipboard = nullptr;
    // Restoring and saving the preview's style, kept apart from the controls' values; not kept
    // when none are given. Saving happens only once a style other than "As saved" was chosen.
    std::function<std::optional<PreviewStyle>()> loadPreviewStyle;
    std::function<void(PreviewStyle)> savePreviewStyle;
};

// The main window: load a picture, scale it to a width, save it as a character
// picture. It holds no conversion logic of its own; every command hands over to
// the engine or the picture intake.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The about dialog that "&Info" shows; it is created after this window.
    void SetAboutDialog(QWidget* dialog);

    // Whether a load has ever completed; the save refuses without it.
    bool Loaded() const { return picture_.loaded; }
    const PictureState& State() const { return picture_; }

    // Loads fileName as "&Load Image" does once the file is chosen, errors reported as there.
    // A file dropped on the window or on the preview comes this way.
    void LoadDroppedFile(const QString& fileName);
    // Loads the picture the program was started with, the same way; a relative name is taken
    // from the working folder and kept as a full path, as the dialog gives it, so "&Resize"
    // finds the file again whatever the folder is later.
    void OpenFile(const QString& fileName);

    // The preview window once "&Preview" has made it; it stays until this window goes.
    PreviewWindow* Preview() const { return preview_; }
    // The style the preview shows in, and the next preview opens with.
    PreviewStyle ChosenPreviewStyle() const { return previewStyle_; }

    // Controls, in the window's design order: public, as on a designed form, so that tests and
    // the screenshot mode press them; plain names, since they are no private state.
    QLabel* pictureView = nullptr;
    QPushButton* loadButton = nullptr;
    QLabel* widthLabel = nullptr;
    ValidateEdit* widthEdit = nullptr;
    QLabel* pixelLabel = nullptr;
    QPushButton* saveButton = nullptr;
    FileDialogState* pictureDialog = nullptr;
    FileDialogState* saveDialog = nullptr;
    QPushButton* aboutButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* resizeButton = nullptr;
    RadioGroup* modeGroup = nullptr;
    QPushButton* previewButton = nullptr;

  signals:
    // The window was closed; the program ends its message loop on this.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateControls();
    void ChooseFont();
    void SetTabOrder();
    void ConnectCommands();

    void RestoreControls();
    void RestorePreviewStyle();
    void SaveControls();
    void OnLoadClicked();
    void OnSaveClicked();
    void OnAboutClicked();
    void OnCloseClicked();
    void OnResizeClicked();
    void OnPreviewClicked();
    void OnPreviewSave();
    void OnPreviewStyleChosen(PreviewStyle style);
    std::optional<std::string> AskDocumentName();
    // The window's save of the page "As saved" shows, to a name already chosen.
    void SaveDocument(const std::string& fileName);
    bool RefusedWithoutPicture();
    void LoadFile(const QString& fileName);
    void LoadChosenPicture();
    void ShowDisplayedPicture(bool takeSize);
    void UpdatePreview();
    void RefreshPreview();

    void RunGuarded(const std::string& command, void (MainWindow::*handler)());
    void RunGuarded(const std::string& command, const std::function<void()>& work);

    MainWindowServices services_;
    PictureState picture_;
    QPointer<QWidget> aboutDialog_;
    PreviewWindow* preview_ = nullptr;
    PreviewStyle previewStyle_ = PreviewStyle::AsSaved;
    // The format the preview's save wrote last, its filter offered first the next time.
    QString previewSaveFilter_;
    // Whether the style goes to the settings: one was stored, or one other than "As saved" was
    // chosen. Until then the settings file stays as the window alone writes it.
    bool keepPreviewStyle_ = false;
};

}  // namespace tessaro
