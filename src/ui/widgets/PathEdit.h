#pragma once

#include <QFrame>
#include <QString>

class QLineEdit;

namespace tessaro {

// A panel that shows and edits a folder path. It is a panel holding an edit, not an edit itself,
// so the settings persistence stores it by its path rather than as a text edit.
class PathEdit : public QFrame {
    Q_OBJECT

  public:
    explicit PathEdit(QWidget* parent = nullptr);

    QString Path() const;
    void SetPath(const QString& path);

  private:
    QLineEdit* edit_;
};

}  // namespace tessaro
