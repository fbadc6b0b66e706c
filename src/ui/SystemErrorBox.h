#pragma once

#include "ui/ErrorReporter.h"

namespace tessaro {

// Message box with the five buttons, owned by whatever window is active.
ErrorBox& SystemErrorBox();

}  // namespace tessaro
