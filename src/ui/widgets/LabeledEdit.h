#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace tessaro {

// A line edit with a caption label above it. The label is a sibling in the same parent, so it can
// sit outside the edit's own rectangle; it follows the edit when the edit moves and goes with it.
class LabeledEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit LabeledEdit(QWidget* parent = nullptr);
    ~LabeledEdit() override;

    QLabel* EditLabel() const { return label_; }
    void SetCaption(const QString& caption);
    QString Caption() const;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void PlaceLabel();

    QPointer<QLabel> label_;
};

}  // namespace tessaro
