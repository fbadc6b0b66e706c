/*
 * Keeps a caption label just above a line edit by placing it again whenever the caption changes or
 * the edit moves or resizes.
 */
#include "ui/widgets/LabeledEdit.h"

#include <QEvent>
#include <QLabel>

namespace tessaro {
namespace {

constexpr int kLabelSpacing = 3;

}  // namespace

LabeledEdit::LabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new QLabel(parent)) {
    label_->setBuddy(this);
    PlaceLabel();
}

LabeledEdit::~LabeledEdit() {
    // The shared parent may have deleted the label first; the guarded pointer is then null.
    delete label_.data();
}

void LabeledEdit::SetCaption(const QString& caption) {
    label_->setText(caption);
    label_->adjustSize();
    PlaceLabel();
}

QString LabeledEdit::Caption() const {
    return label_ ? label_->text() : QString();
}

void LabeledEdit::PlaceLabel() {
    if (!label_) return;
    // Both widgets use the parent's coordinates: y 40 and a label 15 high give 40 - 15 - 3 = 22.
    label_->move(x(), y() - label_->sizeHint().height() - kLabelSpacing);
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceLabel();
}

void LabeledEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (label_ && event->type() == QEvent::EnabledChange) label_->setEnabled(isEnabled());
}

}  // namespace tessaro
