// The preview's player against a clock, a frame maker and frames of the test's own: when each
// frame is shown, which are passed over, how often the whole plays, and the window that plays,
// a GIF dropped on it included.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "intake/Intake.h"
#include "intake/ReaderModuleDirectory.h"
#include "support/GifRecords.h"
#include "support/WindowHarness.h"
#include "ui/AnimationPlayer.h"
#include "ui/CharacterCanvas.h"
#include "ui/CharacterView.h"
#include "ui/MainWindow.h"
#include "ui/PreviewFrames.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewWindow.h"
#include "ui/widgets/RadioGroup.h"

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// Time moves only when the test says: either the event loop wakes the player at each due time
// (RunUntil), or it was held up and wakes it late (StallUntil).
class FakeClock final : public PlayerClock {
  public:
    std::int64_t NowMs() const override { return now; }
    void WakeAt(std::int64_t dueMs, std::function<void()> wake) override {
        due = dueMs;
        wake_ = std::move(wake);
    }
    void Cancel() override {
        due.reset();
        wake_ = nullptr;
    }

    void RunUntil(std::int64_t end) {
        while (due && *due <= end) {
            now = *due;
            Fire();
        }
        now = end;
    }
    void StallUntil(std::int64_t end) {
        now = end;
        if (due && *due <= end) Fire();
        RunUntil(end);
    }

    std::int64_t now = 0;
    std::optional<std::int64_t> due;

  private:
    void Fire() {
        due.reset();
        std::function<void()> wake = std::move(wake_);
        wake_ = nullptr;
        wake();
    }
    std::function<void()> wake_;
};

// Makes each frame at once, or, while `hold` is set, when the test says it is made.
class FakeMaker final : public FrameMaker {
  public:
    void Start(std::function<void()> make, std::function<void()> done) override {
        if (hold) {
            held.push_back({std::move(make), std::move(done)});
            return;
        }
        make();
        done();
    }
    void Abandon() override { held.clear(); }
    void FinishHeld() {
        auto [make, done] = std::move(held.front());
        held.pop_front();
        make();
        done();
    }

    bool hold = false;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> held;
};

// Frames numbered from 0, each a line of its number that many times plus one, so a canvas tells
// them by their width; `failAt` raises at that frame.
class FakeFrames final : public PreviewFrames {
  public:
    FakeFrames(std::vector<std::uint32_t> durations, std::uint32_t plays, int* rewinds = nullptr,
               int failAt = -1)
        : durations_(std::move(durations)), plays_(plays), rewinds_(rewinds), failAt_(failAt) {}

    std::uint32_t Plays() const override { return plays_; }
    void Rewind() override {
        next_ = 0;
        if (rewinds_) ++*rewinds_;
    }
    bool Next(PreviewFrame& frame) override {
        if (next_ == failAt_) throw std::runtime_error("frame " + std::to_string(next_));
        if (next_ >= static_cast<int>(durations_.size())) return false;
        frame.lines = {ShownLine{
            std::string(static_cast<std::size_t>(next_) + 1, static_cast<char>('0' + next_)), {}}};
        frame.durationMs = durations_[static_cast<std::size_t>(next_)];
        ++next_;
        return true;
    }

  private:
    std::vector<std::uint32_t> durations_;
    std::uint32_t plays_;
    int* rewinds_;
    int failAt_;
    int next_ = 0;
};

// 8 × 4, three frames: black; yellow on the left and black on the right; yellow. Delays of 5, 1 and
// 20 hundredths (a delay of 10 ms or less plays as 100 ms), repeated twice after the first play.
test::Bytes MovingGifBytes(bool moving = true) {
    const auto frame = [](unsigned delayCs, auto indexAt) {
        test::Drawn drawn;
        drawn.delayCs = delayCs;
        drawn.width = 8;
        drawn.height = 4;
        for (unsigned y = 0; y < 4; ++y) {
            for (unsigned x = 0; x < 8; ++x) {
                drawn.indices.push_back(static_cast<std::uint8_t>(indexAt(x, y)));
            }
        }
        return test::Image(drawn);
    };
    std::vector<test::Bytes> records{test::Netscape(2),
                                     frame(5, [](unsigned, unsigned) { return 4; })};
    if (moving) {
        records.push_back(frame(1, [](unsigned x, unsigned) { return x < 4 ? 3 : 4; }));
        records.push_back(frame(20, [](unsigned, unsigned) { return 3; }));
    }
    return test::Gif(8, 4, records);
}

QByteArray ToBytes(const test::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QString MovingGif(const QTemporaryDir& dir, bool moving = true) {
    return SaveBytes(dir, moving ? "moving.gif" : "still.gif", ToBytes(MovingGifBytes(moving)));
}

// Drags the file over the window and drops it, as the window system would.
bool DropFile(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint middle(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The main window with the small picture at width 5, in colour, and a preview of its own that
// plays through the test's clock and maker, wired to the main window as the main window wires
// its own.
struct DropRig {
    explicit DropRig(const QTemporaryDir& dir)
        : h(dir),
          png(Save(dir, "small.png", Small())),
          preview({h.glyphs, h.clipboard, h.reporter, nullptr, &clock, &maker}),
          dropped(&preview, &PreviewWindow::fileDropped) {
        h.Load(png, 5);
        h.form->modeGroup->SetItemIndex(2);
        QObject::connect(&preview, &PreviewWindow::fileDropped, h.form.get(),
                         &MainWindow::LoadDroppedFile);
        preview.ShowPage({ToRaster(Small()), DocumentMode::Characters, png.toStdString()});
        preview.show();
        shownBefore = h.Shown();
    }

    // The main window as it was: its file, its picture, no error.
    void CheckMainWindowUntouched() const {
        QCOMPARE(h.form->pictureDialog->fileName, png);
        QCOMPARE(h.Shown(), shownBefore);
    }

    FakeClock clock;
    FakeMaker maker;
    Harness h;
    QString png;
    PreviewWindow preview;
    QSignalSpy dropped;
    QImage shownBefore;
};

// What a frame or a page shows, comparable whichever kind of page it is.
QString Shown(bool styled, const std::vector<ShownLine>& lines, const CellGrid& cells) {
    QString text;
    if (styled) {
        for (int y = 0; y < cells.Lines(); ++y) {
            for (int x = 0; x < cells.Columns(); ++x) {
                const Cell& cell = cells.At(x, y);
                text += QStringLiteral("%1/%2/%3 ")
                            .arg(static_cast<std::uint32_t>(cell.glyph))
                            .arg(cell.foreground, 6, 16)
                            .arg(cell.background, 6, 16);
            }
            text += '\n';
        }
        return text;
    }
    for (const ShownLine& line : lines) {
        text += QString::fromStdString(line.text);
        for (const ShownRun& run : line.runs) {
            text +=
                QStringLiteral(" %1+%2:%3").arg(run.start).arg(run.length).arg(run.colour, 6, 16);
        }
        text += '\n';
    }
    return text;
}

// "time:frame", one per frame shown.
using Shows = QStringList;

struct Rig {
    Rig(std::vector<std::uint32_t> durations, std::uint32_t plays, int failAt = -1)
        : player(
              std::make_unique<FakeFrames>(std::move(durations), plays, &rewinds, failAt), clock,
              maker,
              [this](const PreviewFrame& frame) {
                  shows << QStringLiteral("%1:%2").arg(clock.now).arg(
                      QChar::fromLatin1(frame.lines.at(0).text.at(0)));
              },
              [this](const std::string& what) { failures << QString::fromStdString(what); }) {}

    FakeClock clock;
    FakeMaker maker;
    int rewinds = 0;
    Shows shows;
    QStringList failures;
    AnimationPlayer player;
};

}  // namespace

class AnimationPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    // Due times are the sums of the durations before, from when the first frame was shown, over
    // every play; the file's count of plays ends it, 0 never does.
    void showsEachFrameAtItsDueTime_data() {
        QTest::addColumn<std::vector<std::uint32_t>>("durations");
        QTest::addColumn<std::uint32_t>("plays");
        QTest::addColumn<std::int64_t>("until");
        QTest::addColumn<Shows>("expected");
        QTest::addColumn<bool>("playing");
        const std::vector<std::uint32_t> three{100, 200, 50};
        QTest::newRow("once") << three << 1u << std::int64_t{5000} << Shows{"0:0", "100:1", "300:2"}
                              << false;
        QTest::newRow("twice, the second play from the first's end")
            << three << 2u << std::int64_t{5000}
            << Shows{"0:0", "100:1", "300:2", "350:0", "450:1", "650:2"} << false;
        QTest::newRow("for ever") << three << 0u << std::int64_t{1100}
                                  << Shows{"0:0",   "100:1", "300:2", "350:0",  "450:1",
                                           "650:2", "700:0", "800:1", "1000:2", "1050:0"}
                                  << true;
        QTest::newRow("stopped short of the next due time")
            << three << 1u << std::int64_t{299} << Shows{"0:0", "100:1"} << true;
    }

    void showsEachFrameAtItsDueTime() {
        QFETCH(std::vector<std::uint32_t>, durations);
        QFETCH(std::uint32_t, plays);
        QFETCH(std::int64_t, until);
        QFETCH(Shows, expected);
        QFETCH(bool, playing);
        Rig rig(durations, plays);
        rig.player.Play();
        rig.clock.RunUntil(until);
        QCOMPARE(rig.shows, expected);
        QCOMPARE(rig.player.Playing(), playing);
        // Every play reads the file from its first frame.
        QCOMPARE(rig.rewinds, static_cast<int>(rig.player.PlaysBegun()));
        if (!playing) QVERIFY(!rig.clock.due);
        QVERIFY(rig.failures.isEmpty());
    }

    // The event loop held up until `stall`: a frame up to 250 ms late is shown late, and the
    // ones after keep their own due times; one later than that is passed over, unless it is the
    // last of the last play.
    void lateFramesKeepTheTimelineOrArePassedOver_data() {
        QTest::addColumn<std::vector<std::uint32_t>>("durations");
        QTest::addColumn<std::uint32_t>("plays");
        QTest::addColumn<std::int64_t>("stall");
        QTest::addColumn<Shows>("expected");
        QTest::newRow("late, the next on its own time")
            << std::vector<std::uint32_t>{100, 200, 100, 100} << 1u << std::int64_t{300}
            << Shows{"0:0", "300:1", "300:2", "400:3"};
        QTest::newRow("250 ms late is still shown")
            << std::vector<std::uint32_t>{100, 100, 100, 100} << 1u << std::int64_t{350}
            << Shows{"0:0", "350:1", "350:2", "350:3"};
        QTest::newRow("251 ms late is passed over")
            << std::vector<std::uint32_t>{100, 100, 100, 100} << 1u << std::int64_t{351}
            << Shows{"0:0", "351:2", "351:3"};
        QTest::newRow("two passed over") << std::vector<std::uint32_t>{100, 100, 100, 100} << 1u
                                         << std::int64_t{460} << Shows{"0:0", "460:3"};
        QTest::newRow("the last of the last play stays")
            << std::vector<std::uint32_t>{100, 100, 100} << 1u << std::int64_t{1000}
            << Shows{"0:0", "1000:2"};
        QTest::newRow("the last of an earlier play is passed over")
            << std::vector<std::uint32_t>{100, 100, 100} << 2u << std::int64_t{1000}
            << Shows{"0:0", "1000:2"};
        QTest::newRow("an earlier play's last, then the timeline goes on")
            << std::vector<std::uint32_t>{100, 100, 100} << 2u << std::int64_t{460}
            << Shows{"0:0", "460:0", "460:1", "500:2"};
    }

    void lateFramesKeepTheTimelineOrArePassedOver() {
        QFETCH(std::vector<std::uint32_t>, durations);
        QFETCH(std::uint32_t, plays);
        QFETCH(std::int64_t, stall);
        QFETCH(Shows, expected);
        Rig rig(durations, plays);
        rig.player.Play();
        rig.clock.StallUntil(stall);
        rig.clock.RunUntil(5000);
        QCOMPARE(rig.shows, expected);
        QVERIFY(!rig.player.Playing());
    }

    // A frame still being made at its due time is shown as it arrives, if not too late; the
    // event loop goes on meanwhile.
    void aSlowFrameIsShownWhenMade() {
        Rig rig({100, 100, 100, 100}, 1);
        rig.player.Play();
        rig.maker.hold = true;
        rig.clock.RunUntil(100);  // frame 1 shown, frame 2 asked for
        QCOMPARE(rig.maker.held.size(), std::size_t{1});
        rig.clock.RunUntil(290);
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1"}));
        rig.maker.FinishHeld();  // frame 2, 90 ms late
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1", "290:2"}));
        rig.clock.RunUntil(1000);
        rig.maker.FinishHeld();  // frame 3, due at 300: 700 ms late, but the last
        rig.maker.FinishHeld();  // the end
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1", "290:2", "1000:3"}));
        QVERIFY(!rig.player.Playing());
    }

    // Stopped, nothing more is shown nor made; played again, from the first frame on a new
    // timeline.
    void stopsAndPlaysAgainFromTheStart() {
        Rig rig({100, 100, 100}, 1);
        rig.player.Play();
        rig.clock.RunUntil(150);
        rig.player.Stop();
        QVERIFY(!rig.player.Playing());
        QVERIFY(!rig.clock.due);
        rig.clock.RunUntil(1000);
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1"}));
        rig.player.Play();
        rig.clock.RunUntil(5000);
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1", "1000:0", "1100:1", "1200:2"}));
        QCOMPARE(rig.rewinds, 2);
    }

    // A damaged frame: the ones before it were shown, the reader's words are passed on, and the
    // playing ends.
    void aDamagedFrameEndsThePlaying() {
        Rig rig({100, 100, 100}, 0, 2);
        rig.player.Play();
        rig.clock.RunUntil(5000);
        QCOMPARE(rig.shows, (Shows{"0:0", "100:1"}));
        QCOMPARE(rig.failures, QStringList{"frame 2"});
        QVERIFY(!rig.player.Playing());
        QVERIFY(!rig.clock.due);
    }

    // The frames of a moving picture are made as the style makes its page: the first frame is
    // the page the preview shows for the file, the others differ from it, each lasts as the file
    // says, and the file's plays are kept.
    void framesAreMadeAsTheStylesPage_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        // Whether the style's page tells black from yellow whatever fonts the machine has: the
        // measured monochrome ramp may give both one character.
        QTest::addColumn<bool>("tellsApart");
        QTest::newRow("As saved, all ASCII") << int(PreviewStyle::AsSaved) << 2 << true;
        QTest::newRow("Fitted ramp, Monochrome") << int(PreviewStyle::FittedRamp) << 0 << true;
        QTest::newRow("Monochrome, area") << int(PreviewStyle::MonochromeArea) << 1 << false;
        QTest::newRow("Blocks") << int(PreviewStyle::Blocks) << 1 << true;
        QTest::newRow("ASCII, two colours") << int(PreviewStyle::AsciiTwoColours) << 2 << true;
    }

    void framesAreMadeAsTheStylesPage() {
        QFETCH(int, style);
        QFETCH(int, mode);
        QFETCH(bool, tellsApart);
        QTemporaryDir dir;
        const std::string path = MovingGif(dir).toStdString();
        const PreviewSource source{LoadCentreSampled(PictureSource::FromPath(path),
                                                     RasterShape{8, 1.0, 0}, {}, kConverterRules),
                                   DocumentModeFromIndex(mode), path};
        FontconfigGlyphSource glyphs;
        FontconfigCellGlyphSource cellGlyphs;
        const PreviewPage page =
            PreviewPage::Make(PreviewStyle(style), source, glyphs, cellGlyphs, 7);
        std::unique_ptr<PreviewFrames> frames = OpenPreviewFrames(source, page, cellGlyphs);
        QVERIFY(frames);
        QCOMPARE(frames->Plays(), 3u);
        const QString still = Shown(page.Styled(), page.Lines(), page.Cells());
        for (int play = 0; play < 2; ++play) {
            frames->Rewind();
            QStringList shown;
            std::vector<std::uint32_t> durations;
            PreviewFrame frame;
            while (frames->Next(frame)) {
                QCOMPARE(frame.styled, page.Styled());
                shown << Shown(frame.styled, frame.lines, frame.cells);
                durations.push_back(frame.durationMs);
            }
            QCOMPARE(durations, (std::vector<std::uint32_t>{50, 100, 200}));
            QCOMPARE(shown.at(0), still);
            if (tellsApart) {
                QVERIFY(shown.at(1) != shown.at(0));
                QVERIFY(shown.at(2) != shown.at(1));
            }
        }
    }

    // Nothing plays for a still picture, a GIF of one frame included.
    void aStillPictureOpensNoFrames() {
        QTemporaryDir dir;
        FontconfigGlyphSource glyphs;
        FontconfigCellGlyphSource cellGlyphs;
        for (const QString& file : {MovingGif(dir, false), Save(dir, "small.png", Small())}) {
            const std::string path = file.toStdString();
            const PreviewSource source{ToRaster(Small()), DocumentMode::Characters, path};
            const PreviewPage page =
                PreviewPage::Make(PreviewStyle::AsSaved, source, glyphs, cellGlyphs, 7);
            QVERIFY(!OpenPreviewFrames(source, page, cellGlyphs));
        }
    }

    // The window plays what opens as frames from when it is shown, stops when hidden, and plays
    // from the start when shown again; its page stays the first frame's.
    void theWindowPlaysWhileShown() {
        QTemporaryDir dir;
        FakeClock clock;
        FakeMaker maker;
        RecordingClipboard clipboard;
        Harness h(dir);
        int opened = 0;
        PreviewWindow preview(
            {h.glyphs, clipboard, h.reporter,
             [&](const PreviewSource&, const PreviewPage&) {
                 ++opened;
                 return std::make_unique<FakeFrames>(std::vector<std::uint32_t>{100, 100, 100}, 0u);
             },
             &clock, &maker});
        preview.ShowPage({ToRaster(Small()), DocumentMode::Characters, {}});
        const std::string still = preview.Lines().at(0).text;
        QCOMPARE(preview.view_->Canvas().Columns(), 5);
        QCOMPARE(opened, 1);
        QVERIFY(!preview.Playing());  // not before it is shown
        preview.show();
        QVERIFY(preview.Playing());
        clock.RunUntil(150);
        QCOMPARE(preview.view_->Canvas().Columns(), 2);  // frame 1
        preview.hide();
        QVERIFY(!preview.Playing());
        QVERIFY(!clock.due);
        clock.RunUntil(1000);
        preview.show();
        QVERIFY(preview.Playing());
        QCOMPARE(preview.view_->Canvas().Columns(), 1);  // frame 0
        // What is copied and saved is the first frame's page, as the converter writes a still.
        QCOMPARE(preview.Lines().at(0).text, still);
        QCOMPARE(opened, 1);
    }

    // A GIF dropped on the preview, which the main window would refuse, plays there: its first
    // frame at the preview's width and mode, as the main window scales its picture, then each
    // frame on its due time. The main window keeps its own picture.
    void aMovingGifDroppedOnThePreviewPlaysThere() {
        QTemporaryDir dir;
        DropRig rig(dir);
        const QString gif = MovingGif(dir);
        QVERIFY(DropFile(&rig.preview, gif));

        QCOMPARE(rig.dropped.count(), 0);
        rig.CheckMainWindowUntouched();
        QVERIFY(rig.h.box.messages.isEmpty());
        QCOMPARE(rig.preview.FileName(), gif.toStdString());
        QCOMPARE(rig.preview.Mode(), DocumentMode::Characters);
        const PreviewSource source{LoadCentreSampled(PictureSource::FromPath(gif.toStdString()),
                                                     RasterShape{5, 1.0, 0}, {}, kConverterRules),
                                   DocumentMode::Characters, gif.toStdString()};
        FontconfigCellGlyphSource cellGlyphs;
        const PreviewPage page =
            PreviewPage::Make(PreviewStyle::AsSaved, source, rig.h.glyphs, cellGlyphs, 7);
        QCOMPARE(Shown(false, rig.preview.Lines(), {}), Shown(false, page.Lines(), {}));

        // Black; yellow on the left only; yellow: the left and the right cell of the first row.
        const auto colours = [&] {
            const CharacterCanvas& canvas = rig.preview.view_->Canvas();
            return QStringLiteral("%1 %2")
                .arg(canvas.ColourAt(0, 0) & 0xFFFFFFu, 6, 16, QChar('0'))
                .arg(canvas.ColourAt(4, 0) & 0xFFFFFFu, 6, 16, QChar('0'));
        };
        QVERIFY(rig.preview.Playing());
        QCOMPARE(colours(), QStringLiteral("000000 000000"));
        rig.clock.RunUntil(50);
        QCOMPARE(colours(), QStringLiteral("ffff00 000000"));
        rig.clock.RunUntil(150);
        QCOMPARE(colours(), QStringLiteral("ffff00 ffff00"));
        rig.clock.RunUntil(350);  // the second of its three plays
        QCOMPARE(colours(), QStringLiteral("000000 000000"));
        rig.preview.hide();
        QVERIFY(!rig.preview.Playing());
        rig.CheckMainWindowUntouched();
    }

    // Every other file goes to the main window, as before; a GIF or WebP the reader refuses is
    // reported in the reader's words, and neither window changes.
    void aDroppedFileThePreviewDoesNotShow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // empty: the main window loads it
        // Inside the first frame's image data: not one frame can be shown.
        const std::size_t head = test::Header(8, 4).size() + test::Netscape(2).size();
        test::Bytes cut = MovingGifBytes();
        cut.resize(head + (MovingGifBytes(false).size() - head - 1) / 2);
        QTest::newRow("a PNG goes to the main window") << "other.png" << QByteArray() << QString();
        QTest::newRow("a GIF cut off in its first frame")
            << "cut.gif" << ToBytes(cut) << QStringLiteral("Failed to read from given file");
        QTest::newRow("a PNG under a GIF's name, in capitals")
            << "png.GIF" << QByteArray("\x89PNG\r\n\x1a\n", 8)
            << QStringLiteral("Data is not in GIF format");
        QTest::newRow("a WebP cut short") << "x.webp" << QByteArray("RIFF....WEBPVP8 ")
                                          << QStringLiteral("WebP: the file is cut short");
    }

    void aDroppedFileThePreviewDoesNotShow() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        DropRig rig(dir);
        const std::string linesBefore = Shown(false, rig.preview.Lines(), {}).toStdString();
        const QString file =
            bytes.isEmpty() ? Save(dir, name, Stripes()) : SaveBytes(dir, name, bytes);
        QVERIFY(DropFile(&rig.preview, file));

        QCOMPARE(Shown(false, rig.preview.Lines(), {}).toStdString(), linesBefore);
        QCOMPARE(rig.preview.FileName(), rig.png.toStdString());
        QVERIFY(rig.preview.HasPage());
        if (error.isEmpty()) {
            QCOMPARE(rig.dropped.count(), 1);
            QCOMPARE(rig.h.form->pictureDialog->fileName, file);
            QVERIFY(rig.h.Shown() != rig.shownBefore);
            QVERIFY(rig.h.box.messages.isEmpty());
            return;
        }
        QCOMPARE(rig.dropped.count(), 0);
        rig.CheckMainWindowUntouched();
        QCOMPARE(rig.h.box.errorTexts, QStringList{error});
        QVERIFY(rig.h.Reports().find("command   : PreviewDragDrop") != std::string::npos);
    }
};

// The GIF reader is a module of the build tree.
int main(int argc, char** argv) {
    tessaro::SetReaderModuleDirectory(TESSARO_READER_MODULE_BUILD_DIR);
    QApplication app(argc, argv);
    AnimationPlayerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "AnimationPlayerTest.moc"
