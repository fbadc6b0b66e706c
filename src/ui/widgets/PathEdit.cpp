/*
 * Wraps a line edit in a frame without margins; the edit holds the path text.
 */
#include "ui/widgets/PathEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace tessaro {

PathEdit::PathEdit(QWidget* parent) : QFrame(parent), edit_(new QLineEdit(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    // Focus given to the frame goes to the edit.
    setFocusProxy(edit_);
}

QString PathEdit::Path() const {
    return edit_->text();
}

void PathEdit::SetPath(const QString& path) {
    edit_->setText(path);
}

}  // namespace tessaro
