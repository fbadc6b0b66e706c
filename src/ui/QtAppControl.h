#pragma once

#include "ui/ErrorReporter.h"

namespace tessaro {

// Restart and quit for the running program. A quit asked for before the message loop runs (an
// error in the create hook answered with "close application") is remembered, so start-up can
// skip the loop instead of opening a window the user has just closed.
class QtAppControl final : public AppControl {
  public:
    void Restart() override;
    void Quit() override;
    bool QuitRequested() const { return quitRequested_; }

  private:
    bool quitRequested_ = false;
};

}  // namespace tessaro
