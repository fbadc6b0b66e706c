#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace tessaro {

class CharacterView;
class Clipboard;
class ErrorReporter;
class GlyphSource;

struct PreviewServices {
    GlyphSource& glyphs;
    Clipboard& clipboard;
    ErrorReporter& reporter;
};

// A window that shows the page the save would write, as a browser shows it, and copies it.
// The main window keeps it up to date; it asks the main window to save and to load dropped files.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewWindow(PreviewServices services, QWidget* parent = nullptr);

    // Shows the page for picture in mode, with a ramp built afresh. Raises the ramp's errors and
    // ResourceError; the window then keeps what it showed before.
    void ShowPage(const Raster& picture, DocumentMode mode);
    // Shows an empty page and says why: the picture cannot be written as a page.
    void ShowNoPage(const QString& reason);

    // The seed of the letters in the Letters mode; a new window draws one of its own. Redraws.
    void SetLetterSeed(std::uint64_t seed);

    // What is shown, for tests.
    const std::vector<ShownLine>& Lines() const { return lines_; }
    DocumentMode Mode() const { return mode_; }

    // Controls.
    QPushButton* copyButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* fitButton_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* lettersNote_ = nullptr;
    QLabel* problemNote_ = nullptr;
    CharacterView* view_ = nullptr;

  signals:
    // "Save…" was pressed: the main window runs its save.
    void saveRequested();
    // A file was dropped on the window: the main window loads it.
    void fileDropped(const QString& fileName);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void Redraw();
    void CopyAsHtml();
    void ShowZoom(double zoom);

    PreviewServices services_;
    Raster picture_;
    DocumentMode mode_ = DocumentMode::Characters;
    GlyphRamp ramp_;
    std::uint64_t letterSeed_;
    bool hasPage_ = false;
    std::vector<ShownLine> lines_;
};

}  // namespace tessaro
