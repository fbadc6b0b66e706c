#pragma once

#include "ui/ErrorReporter.h"

namespace tessaro {

// The error box on a platform where nobody could see one (offscreen, minimal): the message and
// the error's text go to stderr, and the answer is "continue application", as a person who read
// them would give. A real box there would wait for a click that never comes.
class HeadlessErrorBox final : public ErrorBox {
  public:
    ErrorChoice Ask(const QString& message, const QString& errorText) override;
    void ShowReport(const QString& report) override;
};

}  // namespace tessaro
