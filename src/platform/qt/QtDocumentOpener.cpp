#include "platform/qt/QtDocumentOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace tessaro {

void QtDocumentOpener::Open(const std::string& pathOrUrl) {
    const QString text = QString::fromStdString(pathOrUrl);
    // Only absolute paths count as files; anything with a scheme is handed on as the URL it is.
    const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
    QDesktopServices::openUrl(url);
}

}  // namespace tessaro
