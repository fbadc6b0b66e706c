/*
 * Shows an error in a modal message box and turns the button pressed into an ErrorChoice; a
 * second, read-only dialog shows the report text. Both are built on the stack for each call and
 * run their own event loop, so the caller waits until they close. Nothing is kept between calls,
 * and acting on the choice is left to the caller.
 */
#include "ui/SystemErrorBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {
namespace {

QString BoxTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tessaro") : name;
}

class MessageErrorBox final : public ErrorBox {
  public:
    ErrorChoice Ask(const QString& message, const QString& errorText) override {
        QMessageBox box(QMessageBox::Critical, BoxTitle(), message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setInformativeText(errorText);
        const struct {
            const char* text;
            ErrorChoice choice;
        } buttons[] = {
            {"send bug report", ErrorChoice::SendReport},
            {"show bug report", ErrorChoice::ShowReport},
            {"continue application", ErrorChoice::Continue},
            {"restart application", ErrorChoice::Restart},
            {"close application", ErrorChoice::Close},
        };
        // Entry i is the button made from row i of `buttons`. The fixed index 2 below means
        // "continue application", so reordering the rows must change it too.
        QAbstractButton* added[std::size(buttons)] = {};
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            added[i] = box.addButton(QString::fromUtf8(buttons[i].text), QMessageBox::ActionRole);
        }
        // Escape and the close box mean "go on", never "quit".
        box.setEscapeButton(added[2]);
        box.setDefaultButton(static_cast<QPushButton*>(added[2]));
        box.exec();
        // Custom buttons have no standard code for exec() to return, so the answer is found by
        // comparing pointers.
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            if (box.clickedButton() == added[i]) return buttons[i].choice;
        }
        return ErrorChoice::Continue;
    }

    void ShowReport(const QString& report) override {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(BoxTitle());
        auto* text = new QPlainTextEdit(report, &dialog);
        text->setReadOnly(true);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
        // A Close button has the reject role, so it raises rejected(), not accepted().
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(text);
        layout->addWidget(buttons);
        dialog.resize(560, 320);
        dialog.exec();
    }
};

}  // namespace

ErrorBox& SystemErrorBox() {
    // Built on the first call and shared by all later ones; callers must not delete the reference.
    static MessageErrorBox box;
    return box;
}

}  // namespace tessaro
