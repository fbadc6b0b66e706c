#pragma once

#include "platform/DocumentOpener.h"

namespace tessaro {

// Opens files and URLs (http:, mailto:) with the desktop's handler; a bare path is taken as a
// local file. The outcome is ignored: without a handler nothing happens, as users expect.
class QtDocumentOpener final : public DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override;
};

}  // namespace tessaro
