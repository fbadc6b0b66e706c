/*
 * Keeps one source picture and the page made from it, and makes the page anew when the source or
 * the style changes. Pictures come in through ShowPage, which makes the page, gives it to the
 * view, stores both and then has StartPlayer replace the player. Frames of a moving picture go
 * straight to the view and leave page_ alone. hasSource_ and hasPage_ are separate, because a
 * style that fails on a picture clears the page but keeps the source for the next style. Copying
 * works from page_; saving and most file drops leave the window as signals.
 */
#include "ui/PreviewWindow.h"

#include <QByteArray>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/Error.h"
#include "engine/Engine.h"
#include "ui/AnimationPlayer.h"
#include "ui/BusyCursor.h"
#include "ui/CharacterView.h"
#include "ui/Clipboard.h"
#include "ui/DroppedFile.h"
#include "ui/ErrorReporter.h"
#include "ui/PreviewFrames.h"

namespace tessaro {
namespace {

// A file dropped before the main window gave a picture that makes a page has no width to keep:
// the main window's width field starts at this.
constexpr int kWidthWithoutSource = 80;

QPushButton* MakeButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The letter seed is drawn once here, so each redraw passes the same seed to the page until
// SetLetterSeed replaces it.
PreviewWindow::PreviewWindow(PreviewServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), letterSeed_(FreshLetterSeed()) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview \u2013 Tessaro"));
    setAcceptDrops(true);

    copyButton_ = MakeButton(this, QStringLiteral("Copy as HTML"));
    saveButton_ = MakeButton(this, QStringLiteral("Save\u2026"));
    fitButton_ = MakeButton(this, QStringLiteral("fit to window"));
    MakeStyleChoice();
    zoomLabel_ = new QLabel(this);
    lettersNote_ = new QLabel(
        QStringLiteral("The letters A, C, G and T are drawn afresh at each save, so the saved "
                       "page shows other letters than this preview."),
        this);
    // Without wrapping, the whole sentence on one line would set the window's minimum width.
    lettersNote_->setWordWrap(true);
    problemNote_ = new QLabel(this);
    problemNote_->setWordWrap(true);
    view_ = new CharacterView(this);

    auto* commands = new QHBoxLayout;
    commands->addWidget(copyButton_);
    commands->addWidget(saveButton_);
    commands->addWidget(fitButton_);
    auto* styleLabel = new QLabel(QStringLiteral("&Style:"), this);
    // The buddy makes the label's Alt+S move the focus to the style box.
    styleLabel->setBuddy(styleBox_);
    commands->addSpacing(12);
    commands->addWidget(styleLabel);
    commands->addWidget(styleBox_);
    commands->addStretch(1);
    commands->addWidget(zoomLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(lettersNote_);
    layout->addWidget(problemNote_);
    layout->addWidget(view_, 1);

    lettersNote_->hide();
    problemNote_->hide();
    copyButton_->setEnabled(false);
    // zoomChanged is connected further down, so the label gets its first text here.
    ShowZoom(view_->Zoom());
    resize(720, 520);

    // An exception must not escape from a slot into Qt's event loop, so the copy runs inside the
    // reporter's Guard.
    connect(copyButton_, &QPushButton::clicked, this,
            [this] { services_.reporter.Guard("PreviewCopyClick", [this] { CopyAsHtml(); }); });
    connect(saveButton_, &QPushButton::clicked, this, &PreviewWindow::saveRequested);
    connect(fitButton_, &QPushButton::clicked, view_, &CharacterView::FitToWindow);
    connect(view_, &CharacterView::zoomChanged, this, &PreviewWindow::ShowZoom);

    // A clock or maker that was not given is made here and owned by the window. services_ then
    // points to it, so StartPlayer need not tell the two cases apart.
    if (!services_.clock) {
        ownClock_ = MakeSystemPlayerClock();
        services_.clock = ownClock_.get();
    }
    if (!services_.maker) {
        ownMaker_ = MakeThreadFrameMaker();
        services_.maker = ownMaker_.get();
    }
    if (!services_.openFrames) {
        // cellGlyphs_ is still null when this lambda is made. It is read at the call, and
        // StartPlayer is reached only from ShowPage, which creates it first.
        services_.openFrames = [this](const PreviewSource& source, const PreviewPage& page) {
            return OpenPreviewFrames(source, page, *cellGlyphs_);
        };
    }
}

// The player goes first: its frame maker may still be making a frame for it.
PreviewWindow::~PreviewWindow() {
    player_.reset();
}

// Items are added in the order of PreviewStyles(), because OnStyleActivated uses an item's index
// to look up the style and SetStyle uses the style's number as the index.
void PreviewWindow::MakeStyleChoice() {
    styleBox_ = new QComboBox(this);
    for (const PreviewStyleInfo& info : PreviewStyles()) {
        styleBox_->addItem(QString::fromUtf8(info.label.data(), qsizetype(info.label.size())));
        const int index = styleBox_->count() - 1;
        styleBox_->setItemData(
            index, QString::fromUtf8(info.description.data(), qsizetype(info.description.size())),
            Qt::ToolTipRole);
    }
    styleBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(styleBox_, &QComboBox::activated, this, &PreviewWindow::OnStyleActivated);
}

// activated also fires when the user picks the entry already selected, so an unchanged style
// returns before anything is redrawn or announced.
void PreviewWindow::OnStyleActivated(int index) {
    const PreviewStyle style = PreviewStyles()[static_cast<std::size_t>(index)].style;
    if (style == style_) return;
    SetStyle(style);
    emit styleChosen(style_);
}

// setCurrentIndex does not emit activated, so a style set from code is not announced as the user's
// choice. style_ has to be set before Redraw, since ShowPage makes the page from it.
void PreviewWindow::SetStyle(PreviewStyle style) {
    const PreviewStyle before = style_;
    style_ = style;
    styleBox_->setCurrentIndex(static_cast<int>(style));
    if (style != before) Redraw();
}

void PreviewWindow::ShowPage(const PreviewSource& source) {
    // Everything new is made before anything shown changes, so a failure leaves the old page.
    if (!cellGlyphs_) cellGlyphs_ = std::make_unique<FontconfigCellGlyphSource>();
    PreviewPage page =
        PreviewPage::Make(style_, source, services_.glyphs, *cellGlyphs_, letterSeed_);
    // The copy is finished before the view changes, which leaves only a move for later. Redraw
    // passes source_ itself, so the argument and the member can be the same object.
    PreviewSource copy;
    try {
        copy = source;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    if (page.Styled()) {
        view_->SetCells(page.Cells());
    } else {
        view_->SetLines(page.Lines());
    }
    source_ = std::move(copy);
    hasSource_ = true;
    page_ = std::move(page);
    hasPage_ = true;
    // Only the saved page draws its letters afresh; the other styles write what they show.
    lettersNote_->setVisible(source_.mode == DocumentMode::Letters &&
                             style_ == PreviewStyle::AsSaved);
    problemNote_->hide();
    copyButton_->setEnabled(true);
    StartPlayer();
}

void PreviewWindow::StartPlayer() {
    // The old player goes before the new frames are opened, so the early returns below leave a
    // still page rather than the previous picture's frames running over it.
    player_.reset();
    std::unique_ptr<PreviewFrames> frames;
    try {
        frames = services_.openFrames(source_, page_);
    } catch (const std::exception&) {
        // The page shows the picture as read a moment ago; a file that went or changed since
        // only keeps it from moving, as a still picture.
        return;
    }
    if (!frames) return;
    player_ = std::make_unique<AnimationPlayer>(
        std::move(frames), *services_.clock, *services_.maker,
        [this](const PreviewFrame& frame) { ShowFrame(frame); },
        [this](const std::string& what) {
            // An empty message hides the note again, so the player can withdraw a problem it
            // reported earlier.
            problemNote_->setText(QString::fromStdString(what));
            problemNote_->setVisible(!what.empty());
        });
    // In a hidden window the player is made but not started; showEvent starts it.
    if (isVisible()) player_->Play();
}

// Only the view changes here. page_ keeps the page made by ShowPage, so a copy taken during play
// holds the first frame and not the one on screen.
void PreviewWindow::ShowFrame(const PreviewFrame& frame) {
    if (frame.styled) {
        view_->SetCells(frame.cells);
    } else {
        view_->SetLines(frame.lines);
    }
}

bool PreviewWindow::Playing() const {
    return player_ && player_->Playing();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event can also come from the window system, for instance after minimising, so a
    // player already running is left alone.
    if (player_ && !player_->Playing()) player_->Play();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (player_) player_->Stop();
}

// Failures end here as a note in the window, so callers such as SetStyle and SetLetterSeed do not
// have to handle a page that cannot be made.
void PreviewWindow::Redraw() {
    if (!hasSource_) return;
    // The area styles read the file again and match every cell: a moment for a large width.
    const BusyCursor busy;
    try {
        ShowPage(source_);
    } catch (const std::exception& e) {
        // This style cannot show the picture (its file went, say): the note says why, and the
        // picture stays for the other styles.
        ShowEmpty(QString::fromStdString(e.what()));
    }
}

// Unlike ShowEmpty alone, this drops the source too: a later change of style has nothing to
// redraw, and a file dropped next is read at kWidthWithoutSource.
void PreviewWindow::ShowNoPage(const QString& reason) {
    ShowEmpty(reason);
    source_ = PreviewSource();
    hasSource_ = false;
}

void PreviewWindow::ShowEmpty(const QString& reason) {
    // The player goes first, so that no further frame is drawn over the emptied view.
    player_.reset();
    view_->SetLines({});
    page_ = PreviewPage();
    hasPage_ = false;
    lettersNote_->hide();
    problemNote_->setText(reason);
    problemNote_->setVisible(!reason.isEmpty());
    copyButton_->setEnabled(false);
}

void PreviewWindow::SetLetterSeed(std::uint64_t letterSeed) {
    letterSeed_ = letterSeed;
    // The seed matters only to a page in the Letters mode. In other cases it is just stored, and
    // the next ShowPage uses it.
    if (hasPage_ && source_.mode == DocumentMode::Letters) Redraw();
}

void PreviewWindow::CopyAsHtml() {
    if (!hasPage_) return;
    const std::string document = page_.DocumentBytes();
    // QByteArray makes its own copy of the bytes. Both formats carry the same ones, so a target
    // that takes only plain text receives the HTML source.
    const QByteArray bytes(document.data(), static_cast<qsizetype>(document.size()));
    auto page = std::make_unique<QMimeData>();
    page->setData(QStringLiteral("text/html"), bytes);
    page->setData(QStringLiteral("text/plain"), bytes);
    services_.clipboard.Put(std::move(page));
}

void PreviewWindow::ShowZoom(double zoom) {
    // A zoom of 0.666 gives 66.6, which lround turns into "67 %". The second percent sign has no
    // digit after it, so arg leaves it as it is.
    zoomLabel_->setText(QStringLiteral("%1 %").arg(std::lround(zoom * 100)));
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // Ctrl + "=" as well, where "+" needs Shift.
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::ZoomIn) || (control && event->key() == Qt::Key_Equal)) {
        view_->ZoomIn();
    } else if (event->matches(QKeySequence::ZoomOut)) {
        view_->ZoomOut();
    } else if (control && event->key() == Qt::Key_0) {
        view_->SetZoom(1.0);
    } else {
        // Keys not used for zooming go on to the base class, which keeps Qt's usual handling for
        // them.
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::dragEnterEvent(QDragEnterEvent* event) {
    // If the drag is not accepted here, Qt sends no drop event for it.
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void PreviewWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    // The readers take a path in the file system's encoding, while the signal passes on the
    // original QString.
    const std::string fileName = QFile::encodeName(*file).toStdString();
    if (!OnlyPreviewReads(fileName)) {
        emit fileDropped(*file);
        return;
    }
    services_.reporter.Guard("PreviewDragDrop", [this, &fileName] { ShowDroppedFile(fileName); });
}

void PreviewWindow::ShowDroppedFile(const std::string& fileName) {
    const BusyCursor busy;
    // If the picture shown is 120 wide, the dropped file is read at 120 too; with no source it is
    // read at 80. A failed read throws before ShowPage is entered.
    const int width = hasSource_ ? source_.picture.Width() : kWidthWithoutSource;
    ShowPage({ReadFirstFrame(fileName, width), source_.mode, fileName});
}

}  // namespace tessaro
