#pragma once

#include <QListWidget>
#include <QString>

namespace tessaro {

// A list whose every item carries a check box. It is a list widget, but the settings
// persistence stores it by its items' checks, not by its selected row as a plain list.
class CheckListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit CheckListBox(QWidget* parent = nullptr);

    void AddItem(const QString& text, bool checked = false);
    int ItemCount() const { return count(); }
    // Out-of-range indices read as unchecked and are ignored when set.
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
};

}  // namespace tessaro
