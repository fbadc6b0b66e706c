// The one font choice of both windows: the design size where the captions fit, smaller sizes
// where they do not, the condensed cut as a last resort.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "ui/FitText.h"

using tessaro::CaptionRoom;
using tessaro::FittingDesignFont;

namespace {

const QString kCaption = QStringLiteral("Color, all ASCII-Chars");

int AdvanceAt(int pixels, int stretch = QFont::AnyStretch) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (stretch != QFont::AnyStretch) font.setStretch(stretch);
    font.setPixelSize(pixels);
    return QFontMetrics(font).horizontalAdvance(kCaption);
}

}  // namespace

class FitTextTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
            QSKIP("Tahoma is installed: the design font is taken as it is");
        if (AdvanceAt(8) >= AdvanceAt(11)) QSKIP("the system font does not scale its advances");
    }

    void largestSizeWhoseCaptionsFit_data() {
        QTest::addColumn<int>("roomAt");  // the caption's advance at this size is its room
        QTest::newRow("room to spare") << 40;
        QTest::newRow("exactly the design size") << 11;
        QTest::newRow("room for a smaller size") << 9;
        QTest::newRow("room for the smallest size") << 8;
    }

    void largestSizeWhoseCaptionsFit() {
        QFETCH(int, roomAt);
        const int room = AdvanceAt(roomAt);
        // A second caption with room to spare must not change the choice.
        const QFont font = FittingDesignFont({{kCaption, room}, {QStringLiteral("OK"), 1000}});
        const int chosen = font.pixelSize();
        QVERIFY(chosen >= std::min(roomAt, 11) && chosen <= 11);
        QVERIFY(AdvanceAt(chosen) <= room);
        if (chosen < 11) QVERIFY(AdvanceAt(chosen + 1) > room);
        QCOMPARE(font.stretch(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).stretch());
    }

    void nothingFitsGivesTheSmallestSizeOfTheLastStretch_data() {
        QTest::addColumn<bool>("withStretches");
        QTest::newRow("own stretch") << false;
        QTest::newRow("normal, then condensed") << true;
    }

    void nothingFitsGivesTheSmallestSizeOfTheLastStretch() {
        QFETCH(bool, withStretches);
        const std::vector<CaptionRoom> captions{{kCaption, 1}};
        const QFont font = withStretches
                               ? FittingDesignFont(captions, {QFont::Unstretched, QFont::Condensed})
                               : FittingDesignFont(captions);
        QCOMPARE(font.pixelSize(), 8);
        if (withStretches) QCOMPARE(font.stretch(), int{QFont::Condensed});
    }

    void normalCutIsPreferredAtEverySize() {
        // Room for the normal cut at the smallest size: no condensed font is taken even though a
        // condensed one might fit at a larger size.
        const QFont font = FittingDesignFont({{kCaption, AdvanceAt(8, QFont::Unstretched)}},
                                             {QFont::Unstretched, QFont::Condensed});
        QCOMPARE(font.stretch(), int{QFont::Unstretched});
        QVERIFY(QFontMetrics(font).horizontalAdvance(kCaption) <= AdvanceAt(8, QFont::Unstretched));
    }

    void captionWithoutItsShortcutMarker() {
        QPushButton button(QStringLiteral("&Save ASCII-Graphic"));
        QCOMPARE(tessaro::VisibleCaption(button), QStringLiteral("Save ASCII-Graphic"));
    }
};

QTEST_MAIN(FitTextTest)
#include "FitTextTest.moc"
