/*
 * Carries an updater's messages, questions, file choice and status line to the program's dialogs,
 * opener and label. Texts cross as UTF-8, while file names go through QFile's encoding, so a path
 * comes back in the form the file system uses. A cancelled choice becomes an empty optional and a
 * failed open becomes false.
 */
#include "ui/UpdateUserAdapter.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <exception>
#include <string_view>

#include "platform/DocumentOpener.h"
#include "ui/Dialogs.h"

namespace tessaro {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's messages separate their lines by a lone carriage return; Qt's boxes want '\n'.
QString MessageText(const std::string& text) {
    // "a\rb" shows as two lines; "\r\n" would become two line breaks.
    return FromUtf8(text).replace(QChar('\r'), QChar('\n'));
}

// "Description (*.x)|*.x" as Qt's "Description (*.x)".
QString QtFilter(const std::string& filter) {
    const QString text = FromUtf8(filter);
    const qsizetype bar = text.indexOf('|');
    if (bar < 0) return text;
    const QString description = text.left(bar);
    const QString pattern = text.mid(bar + 1);
    // "Zip|*.zip" becomes "Zip (*.zip)", while "Zip (*.zip)|*.zip" keeps just its description,
    // which already holds the pattern.
    return description.contains('(') ? description : description + " (" + pattern + ")";
}

QString Title() {
    return QGuiApplication::applicationDisplayName();
}

}  // namespace

// The window and the label are held by reference, not owned, so both must outlive the adapter.
UpdateUserAdapter::UpdateUserAdapter(QWidget& owner, Dialogs& dialogs, DocumentOpener& opener,
                                     QLabel& statusText)
    : owner_(owner), dialogs_(dialogs), opener_(opener), statusText_(statusText) {}

void UpdateUserAdapter::Inform(const std::string& text) {
    dialogs_.Information(&owner_, Title(), MessageText(text));
}

bool UpdateUserAdapter::Ask(const std::string& text) {
    return dialogs_.Question(&owner_, Title(), MessageText(text));
}

std::optional<std::string> UpdateUserAdapter::ChooseArchiveFile(const ArchiveSaveRequest& request) {
    const std::optional<QString> chosen = dialogs_.SaveFile(
        &owner_, QString(), QFile::decodeName(request.folder.c_str()),
        QFile::decodeName(request.proposedName.c_str()),
        QString::fromStdString(request.defaultSuffix), {QtFilter(request.filter)});
    if (!chosen) return std::nullopt;
    return QFile::encodeName(*chosen).toStdString();
}

bool UpdateUserAdapter::OpenArchive(const std::string& path) {
    // The desktop seam has no result; an opener that cannot open says so by throwing.
    try {
        opener_.Open(path);
        return true;
    } catch (const std::exception&) {
        // Exceptions not derived from std::exception still reach the caller.
        return false;
    }
}

void UpdateUserAdapter::ShowStatus(const std::string& text) {
    statusText_.setText(FromUtf8(text));
    // Lets the label repaint while the caller is still busy. Other waiting events run too, so a
    // click or close handler may execute before this returns.
    QCoreApplication::processEvents();
}

std::string UpdateUserAdapter::DecimalSeparator() const {
    // Reads the system's locale, not the default that QLocale::setDefault can change; a German
    // system gives ",".
    return QLocale::system().decimalPoint().toStdString();
}

}  // namespace tessaro
