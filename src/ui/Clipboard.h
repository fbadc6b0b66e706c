#pragma once

#include <memory>

class QMimeData;

namespace tessaro {

// Where the windows put what they copy, so tests can look at it headless.
class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's content.
    virtual void Put(std::unique_ptr<QMimeData> data) = 0;
};

// The system clipboard.
Clipboard& SystemClipboard();

}  // namespace tessaro
