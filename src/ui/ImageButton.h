#pragma once

#include <QPushButton>

class QPaintEvent;

namespace tessaro {

// A push button whose picture stands at a fixed distance from its left edge, with the caption
// centred in the room right of it.
class ImageButton final : public QPushButton {
  public:
    static constexpr int kIconSize = 16;
    static constexpr int kIconLeft = 6;
    // Where the caption's room begins.
    static constexpr int kIconRight = kIconLeft + kIconSize;

    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessaro
