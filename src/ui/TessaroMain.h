#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "intake/LoadAndScale.h"

class QCloseEvent;
class QFont;
class QLabel;
class QPushButton;

namespace tessaro {

class Dialogs;
class DocumentOpener;
class ErrorReporter;
class GlyphSource;
class RadioGroup;
class ValidateEdit;

// What a file dialog remembers between runs: the last confirmed name and the
// filter chosen last. A child of the window like the controls, named after the
// dialog, so that walking the window's children meets the same components in
// the same order as the window was designed.
class FileDialogState : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    QString FileName;
    QString SelectedFilter;
};

// Everything the main window talks to outside itself.
struct Form3Services {
    Dialogs& dialogs;
    DocumentOpener& opener;
    GlyphSource& glyphs;
    ErrorReporter& reporter;
    // The create and destroy hooks' work: restoring and saving the control
    // values.
    std::function<void(QWidget*)> loadState;
    std::function<void(QWidget*)> saveState;
};

// The main window: load a picture, scale it to a width, save it as a character
// picture. It holds no conversion logic of its own; every command hands over to
// the engine or the picture intake.
class TForm3 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm3(Form3Services services, QWidget* parent = nullptr);
    ~TForm3() override;

    // The about dialog that "&Info" shows; it is created after this window.
    void SetInfoDialog(QWidget* dialog);

    // Whether a load has ever completed; the save refuses without it.
    bool Loaded() const { return picture_.loaded; }
    const PictureState& State() const { return picture_; }

    // Controls, in the window's design order.
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    ValidateEdit* Breite = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    FileDialogState* PictureDialog = nullptr;
    FileDialogState* SaveTextFileDialog = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    RadioGroup* Wahl = nullptr;

  signals:
    // The window was closed; the program ends its message loop on this.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void ChooseFont();
    bool CaptionsFit(const QFont& font) const;
    void SetTabOrder();
    void ConnectCommands();

    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void LoadAndScalePicture();
    void ShowDisplayedPicture(bool takeSize);

    void RunGuarded(const std::string& command, void (TForm3::*handler)());

    Form3Services services_;
    PictureState picture_;
    QPointer<QWidget> infoDialog_;
};

}  // namespace tessaro
