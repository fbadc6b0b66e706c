/*
 * Adds check boxes to list rows by keeping the check as state of the item itself, so reads and
 * writes go straight to the items.
 */
#include "ui/widgets/CheckListBox.h"

namespace tessaro {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {}

void CheckListBox::AddItem(const QString& text, bool checked) {
    // Passing the list as parent appends the row and gives the list ownership.
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListBox::IsChecked(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->checkState() == Qt::Checked;
}

void CheckListBox::SetChecked(int index, bool checked) {
    if (QListWidgetItem* entry = item(index)) {
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace tessaro
