#pragma once

#include <string>

namespace tessaro {

// The line printed instead of the toolkit's abort when there is no display to open windows on.
inline constexpr char kNoDisplayMessage[] =
    "tessaro: no graphical display available (DISPLAY is not set)";

// Whether a window system is reachable in principle: an X or Wayland display is named, or a Qt
// platform plugin (offscreen, vnc, ...) is chosen explicitly.
bool HasDisplay();

// Whether a message box could be seen: a real display, not the offscreen or minimal platform.
bool HasScreenForBox();

// Tells the user that start-up failed before any window existed: always on stderr, and in a
// message box too when there is a display to show one on.
void ReportStartupFailure(int& argc, char** argv, const std::string& errorText);

}  // namespace tessaro
