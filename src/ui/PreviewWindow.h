#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewStyle.h"

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QHideEvent;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;

namespace tessaro {

class AnimationPlayer;
class CharacterView;
class Clipboard;
class ErrorReporter;
class GlyphSource;

class FrameMaker;
class PlayerClock;
class PreviewFrames;
struct PreviewFrame;

// Opens the frames of the source's picture in the style of the page shown when the picture
// moves; nothing for a still one.
using FramesOpener =
    std::function<std::unique_ptr<PreviewFrames>(const PreviewSource&, const PreviewPage&)>;

struct PreviewServices {
    GlyphSource& glyphs;
    Clipboard& clipboard;
    ErrorReporter& reporter;
    // How a moving picture plays; when not given, the file's frames through intake, the steady
    // clock and a thread that makes the frames. Tests give their own.
    FramesOpener openFrames = nullptr;
    PlayerClock* clock = nullptr;
    FrameMaker* maker = nullptr;
};

// A window that shows the page the save would write, as a browser shows it, and copies it; or,
// in another style, the page that style writes. The main window keeps it up to date; it asks the
// main window to save and to load dropped files.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewWindow(PreviewServices services, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Shows the page of the current style for the source, with a ramp built afresh. Raises the
    // errors of making the page (PreviewPage::Make); the window then keeps what it showed
    // before.
    void ShowPage(const PreviewSource& source);
    // Shows an empty page and says why: the picture cannot be written as a page.
    void ShowNoPage(const QString& reason);

    // The letter seed of the Letters mode; a new window draws one of its own. Redraws.
    void SetLetterSeed(std::uint64_t letterSeed);

    // The style chosen, without styleChosen; redraws a page shown in another style.
    void SetStyle(PreviewStyle style);
    PreviewStyle Style() const { return style_; }

    // Whether a moving picture is playing: from when it is shown until it ends, or the window is
    // hidden (shown again, it plays from the start).
    bool Playing() const;

    // The page shown (of a moving picture, its first frame): what "Save…" writes in a style
    // other than "As saved".
    const PreviewPage& Page() const { return page_; }
    bool HasPage() const { return hasPage_; }

    // What is shown, for tests.
    const std::vector<ShownLine>& Lines() const { return page_.Lines(); }
    DocumentMode Mode() const { return source_.mode; }
    const std::string& FileName() const { return source_.fileName; }

    // Controls.
    QPushButton* copyButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* fitButton_ = nullptr;
    QComboBox* styleBox_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* lettersNote_ = nullptr;
    QLabel* problemNote_ = nullptr;
    CharacterView* view_ = nullptr;

  signals:
    // "Save…" was pressed: the main window runs its save, or writes Page() in another style.
    void saveRequested();
    // The user chose a style in the window; the page shows in it already.
    void styleChosen(PreviewStyle style);
    // A file was dropped on the window: the main window loads it. Not for a GIF or WebP, which
    // the window shows itself (ShowDroppedFile).
    void fileDropped(const QString& fileName);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void MakeStyleChoice();
    void OnStyleActivated(int index);
    void Redraw();
    void ShowEmpty(const QString& reason);
    void CopyAsHtml();
    void ShowZoom(double zoom);
    void StartPlayer();
    // A file of a kind only the preview reads, dropped on it: its first frame, at the width and
    // in the mode of what it shows, becomes the source, and plays. The main window's picture
    // stays. Raises the reader's errors; the window then keeps what it showed.
    void ShowDroppedFile(const std::string& fileName);
    void ShowFrame(const PreviewFrame& frame);

    PreviewServices services_;
    PreviewSource source_;
    bool hasSource_ = false;
    PreviewStyle style_ = PreviewStyle::AsSaved;
    PreviewPage page_;
    std::unique_ptr<FontconfigCellGlyphSource> cellGlyphs_;  // opened at the first page
    std::uint64_t letterSeed_;
    bool hasPage_ = false;
    // The picture's frames while it moves; their seams, the real ones unless services give them.
    std::unique_ptr<PlayerClock> ownClock_;
    std::unique_ptr<FrameMaker> ownMaker_;
    std::unique_ptr<AnimationPlayer> player_;
};

}  // namespace tessaro
