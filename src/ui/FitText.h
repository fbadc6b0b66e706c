#pragma once

#include <QFont>
#include <QString>
#include <initializer_list>
#include <vector>

class QAbstractButton;

namespace tessaro {

// A caption as it is drawn and the width its fixed control leaves for it.
struct CaptionRoom {
    QString text;
    int room;
};

// The button's caption as drawn: without the "&" that marks its shortcut letter.
QString VisibleCaption(const QAbstractButton& button);

// The windows were designed in Tahoma at 11 pixels (8 points at 96 dpi) and their controls keep
// that design's fixed sizes. Tahoma at that size where the system has it. Otherwise the desktop's
// sans, as large as it can be up to 11 pixels while every caption fits its room: the common Linux
// sans fonts run wider than Tahoma. Each of `stretches` is tried in turn, all sizes of one before
// the next; with none the font keeps its own stretch. When nothing fits, the smallest size
// (8 pixels) of the last stretch.
QFont FittingDesignFont(const std::vector<CaptionRoom>& captions,
                        std::initializer_list<int> stretches = {});

}  // namespace tessaro
