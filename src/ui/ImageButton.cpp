/*
 * Paints bevel, icon and label separately, so the caption's width cannot move the icon.
 */
#include "ui/ImageButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tessaro {

void ImageButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Keeps the style from drawing a second icon with the label.
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect iconRect(kIconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
    icon().paint(&painter, iconRect, Qt::AlignCenter, mode);
    // right() is the last column inside: 6 + 16 - 1 = 21, so the caption's room starts at 22.
    option.rect.setLeft(iconRect.right() + 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

}  // namespace tessaro
