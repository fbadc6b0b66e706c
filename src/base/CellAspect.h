#pragma once

namespace tessaro {

// Lines per pixel row that suit a terminal's or a page's character cell, which is about twice as
// tall as it is wide: half as many lines as pixel rows keep the picture's proportions. The
// converter's terminal default and the preview's re-read styles both use it.
inline constexpr double kTerminalCellAspect = 0.5;

}  // namespace tessaro
