// The menu entry offers Tessaro for exactly the picture kinds the window reads, as named by the
// shared MIME database a file manager asks, and hands it the one file chosen.

#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>
#include <QTest>

#include "intake/Intake.h"

namespace {

// The value of `key` in the desktop entry's main group.
QString EntryValue(const QString& key) {
    QFile file(QStringLiteral(TESSARO_DESKTOP_ENTRY));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return {};
}

}  // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT

  private slots:
    void mimeTypesAreTheWindowsKinds() {
        QSet<QString> offered;
        for (const QString& type : EntryValue("MimeType").split(';', Qt::SkipEmptyParts)) {
            offered.insert(type);
        }
        QSet<QString> read;
        const QMimeDatabase database;
        for (const tessaro::PictureKindInfo& kind : tessaro::RegisteredKinds()) {
            const QString name = "x." + QString::fromLatin1(kind.extension);
            const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            QVERIFY2(!type.isDefault(), qPrintable(name));
            read.insert(type.name());
        }
        QCOMPARE(offered, read);
    }

    // %f: one local file per program, which is what the program takes.
    void execTakesOneFile() { QCOMPARE(EntryValue("Exec"), QStringLiteral("tessaro %f")); }
};

QTEST_MAIN(DesktopEntryTest)
#include "DesktopEntryTest.moc"
