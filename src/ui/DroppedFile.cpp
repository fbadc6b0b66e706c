/*
 * Reduces a drop's data to one local path, or to no value if it offers none.
 */
#include "ui/DroppedFile.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

namespace tessaro {

std::optional<QString> DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // The emptiness test must come first, because first() needs a non-empty list.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace tessaro
