#include "ui/PreviewWindow.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "engine/Engine.h"
#include "ui/CharacterView.h"
#include "ui/Clipboard.h"
#include "ui/DroppedFile.h"
#include "ui/ErrorReporter.h"

namespace tessaro {
namespace {

QPushButton* MakeButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

PreviewWindow::PreviewWindow(PreviewServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), letterSeed_(FreshRampSeed()) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview \u2013 Tessaro"));
    setAcceptDrops(true);

    copyButton_ = MakeButton(this, QStringLiteral("Copy as HTML"));
    saveButton_ = MakeButton(this, QStringLiteral("Save\u2026"));
    fitButton_ = MakeButton(this, QStringLiteral("fit to window"));
    zoomLabel_ = new QLabel(this);
    lettersNote_ = new QLabel(
        QStringLiteral("The letters A, C, G and T are drawn afresh at each save, so the saved "
                       "page shows other letters than this preview."),
        this);
    lettersNote_->setWordWrap(true);
    problemNote_ = new QLabel(this);
    problemNote_->setWordWrap(true);
    view_ = new CharacterView(this);

    auto* commands = new QHBoxLayout;
    commands->addWidget(copyButton_);
    commands->addWidget(saveButton_);
    commands->addWidget(fitButton_);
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
    ShowZoom(view_->Zoom());
    resize(720, 520);

    connect(copyButton_, &QPushButton::clicked, this,
            [this] { services_.reporter.Guard("PreviewCopyClick", [this] { CopyAsHtml(); }); });
    connect(saveButton_, &QPushButton::clicked, this, &PreviewWindow::saveRequested);
    connect(fitButton_, &QPushButton::clicked, view_, &CharacterView::FitToWindow);
    connect(view_, &CharacterView::zoomChanged, this, &PreviewWindow::ShowZoom);
}

void PreviewWindow::ShowPage(const Raster& picture, DocumentMode mode) {
    // Everything new is made before anything shown changes, so a failure leaves the old page.
    Raster copy;
    try {
        copy = picture;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    const GlyphRamp ramp = BuildGlyphRamp(mode, services_.glyphs, letterSeed_);
    std::vector<ShownLine> lines = ShowDocumentBody(copy, ramp, mode);
    view_->SetLines(lines);
    picture_ = std::move(copy);
    mode_ = mode;
    ramp_ = ramp;
    lines_ = std::move(lines);
    hasPage_ = true;
    lettersNote_->setVisible(mode == DocumentMode::Letters);
    problemNote_->hide();
    copyButton_->setEnabled(true);
}

void PreviewWindow::ShowNoPage(const QString& reason) {
    view_->SetLines({});
    picture_ = Raster();
    lines_.clear();
    hasPage_ = false;
    lettersNote_->hide();
    problemNote_->setText(reason);
    problemNote_->setVisible(!reason.isEmpty());
    copyButton_->setEnabled(false);
}

void PreviewWindow::SetLetterSeed(std::uint64_t seed) {
    letterSeed_ = seed;
    if (hasPage_ && mode_ == DocumentMode::Letters) ShowPage(picture_, mode_);
}

void PreviewWindow::CopyAsHtml() {
    if (!hasPage_) return;
    const std::string document = HtmlDocumentBytes(picture_, ramp_, mode_);
    const QByteArray bytes(document.data(), static_cast<qsizetype>(document.size()));
    auto page = std::make_unique<QMimeData>();
    page->setData(QStringLiteral("text/html"), bytes);
    page->setData(QStringLiteral("text/plain"), bytes);
    services_.clipboard.Put(std::move(page));
}

void PreviewWindow::ShowZoom(double zoom) {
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
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void PreviewWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    emit fileDropped(*file);
}

}  // namespace tessaro
