#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace tessaro {

// The file a drop hands over: the first of the dropped URLs, when it names a local file. Of
// several files only the first counts; a drop whose first URL is no local file hands over none.
std::optional<QString> DroppedFile(const QMimeData* data);

}  // namespace tessaro
