#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewStyle.h"

class QComboBox;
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

// A window that shows the page the save would write, as a browser shows it, and copies it; or,
// in another style, the page that style writes. The main window keeps it up to date; it asks the
// main window to save and to load dropped files.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewWindow(PreviewServices services, QWidget* parent = nullptr);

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

    // The page shown: what "Save…" writes in a style other than "As saved".
    const PreviewPage& Page() const { return page_; }
    bool HasPage() const { return hasPage_; }

    // What is shown, for tests.
    const std::vector<ShownLine>& Lines() const { return page_.Lines(); }
    DocumentMode Mode() const { return source_.mode; }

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
    // A file was dropped on the window: the main window loads it.
    void fileDropped(const QString& fileName);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void MakeStyleChoice();
    void OnStyleActivated(int index);
    void Redraw();
    void ShowEmpty(const QString& reason);
    void CopyAsHtml();
    void ShowZoom(double zoom);

    PreviewServices services_;
    PreviewSource source_;
    bool hasSource_ = false;
    PreviewStyle style_ = PreviewStyle::AsSaved;
    PreviewPage page_;
    std::unique_ptr<FontconfigCellGlyphSource> cellGlyphs_;  // opened at the first page
    std::uint64_t letterSeed_;
    bool hasPage_ = false;
};

}  // namespace tessaro
