#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace tessaro {

// A captioned frame with one column of mutually exclusive choices, addressed by index.
class RadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit RadioGroup(QWidget* parent = nullptr);

    // Replaces the choices. The selected index stays where it was when the new list still has it,
    // and moves to the last choice otherwise.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    int Count() const { return static_cast<int>(buttons_.size()); }

    // The selected choice, -1 when none is.
    int ItemIndex() const;
    // Selects a choice; indices below -1 or beyond the last choice are limited to that range, and
    // -1 clears the selection.
    void SetItemIndex(int index);

    // The button of a choice, for layout and keyboard tests.
    QRadioButton* Button(int index) const;

  signals:
    // The selection moved, by the user or by SetItemIndex; -1 when it was cleared.
    void itemIndexChanged(int index);

  private:
    QButtonGroup* group_;
    QVBoxLayout* layout_;
    QList<QRadioButton*> buttons_;
};

}  // namespace tessaro
