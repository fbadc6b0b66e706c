/*
 * Picks one font for a set of captions by comparing their pixel widths with the room each has.
 * Tahoma, where installed, is returned without measuring. Otherwise ShrinkToFit lowers the size
 * step by step and CaptionsFit judges each step.
 */
#include "ui/FitText.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>

namespace tessaro {
namespace {

constexpr int kDesignFontPixels = 11;
constexpr int kSmallestFontPixels = 8;

bool CaptionsFit(const QFont& font, const std::vector<CaptionRoom>& captions) {
    const QFontMetrics metrics(font);
    for (const CaptionRoom& caption : captions) {
        // A caption exactly as wide as its room still fits, and an empty list always fits, giving
        // 11 pixels.
        if (metrics.horizontalAdvance(caption.text) > caption.room) return false;
    }
    return true;
}

// Shrinks the font from the designed size until the captions fit; true when they do.
bool ShrinkToFit(QFont& font, const std::vector<CaptionRoom>& captions) {
    for (int pixels = kDesignFontPixels; pixels >= kSmallestFontPixels; --pixels) {
        font.setPixelSize(pixels);
        if (CaptionsFit(font, captions)) return true;
    }
    // The font stays at 8 pixels here, which FittingDesignFont returns as its fallback.
    return false;
}

}  // namespace

QString VisibleCaption(const QAbstractButton& button) {
    return QString(button.text()).remove(QLatin1Char('&'));
}

QFont FittingDesignFont(const std::vector<CaptionRoom>& captions,
                        std::initializer_list<int> stretches) {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(kDesignFontPixels);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (stretches.size() == 0) {
        ShrinkToFit(font, captions);
        return font;
    }
    for (const int stretch : stretches) {
        font.setStretch(stretch);
        // Each stretch starts again at 11 pixels, because ShrinkToFit sets the size anew.
        if (ShrinkToFit(font, captions)) return font;
    }
    return font;
}

}  // namespace tessaro
