/*
 * Keeps a column of radio buttons whose position in `buttons_` is also their id in the button
 * group, so the group's checked id serves directly as the selected index.
 */
#include "ui/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    group_->setExclusive(true);
    layout_->setSpacing(0);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving the selection toggles the old button off and the new one on; reporting just the
        // latter gives one signal per move.
        if (checked) emit itemIndexChanged(id);
    });
}

void RadioGroup::SetItems(const QStringList& items) {
    // Read before the loop, because the checked id is lost with its button.
    const int kept = ItemIndex();
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        group_->addButton(button, static_cast<int>(buttons_.size()));
        layout_->addWidget(button);
        buttons_.append(button);
    }
    SetItemIndex(kept);
}

QStringList RadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* button : buttons_) items.append(button->text());
    return items;
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    // With three items, 7 becomes 2; with none, both bounds are -1.
    index = std::clamp(index, -1, Count() - 1);
    if (index >= 0) {
        buttons_[index]->setChecked(true);
        return;
    }
    const bool wasSelected = ItemIndex() >= 0;
    // An exclusive group will not let its checked button go; lift the rule for the moment.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_) button->setChecked(false);
    group_->setExclusive(true);
    // The constructor's handler ignores unchecking, so clearing is reported here.
    if (wasSelected) emit itemIndexChanged(-1);
}

QRadioButton* RadioGroup::Button(int index) const {
    return index >= 0 && index < Count() ? buttons_[index] : nullptr;
}

}  // namespace tessaro
