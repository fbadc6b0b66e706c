// A termination signal ends the program as closing its window would, at every stage: while the
// window is still being made and an error box of its restore hook waits for an answer, while the
// window is up, and while it is being destroyed. The signals are raised in this process, so a
// stage where none is caught would end the test program itself.

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <memory>

#include "app/ShutdownOnSignal.h"
#include "ui/QtAppControl.h"

using namespace tessaro;

class ShutdownOnSignalTest : public QObject {
    Q_OBJECT

  private slots:
    // First: a quit, once asked for, also ends every later box's loop at once, so this case
    // must see a box that would otherwise wait.
    void signalWhileTheWindowIsMadeEndsItsErrorBoxAndQuits() {
        QtAppControl app;
        ShutdownOnSignal shutdown(app);
        // The restore hook's error box, up in a loop of its own before the message loop runs.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessaro"),
                        QStringLiteral("An error occurred in the application."));
        constexpr int kGaveUp = 77;
        bool upWhenRaised = false;
        QTimer::singleShot(0, &box, [&] {
            upWhenRaised = box.isVisible();
            std::raise(SIGTERM);
        });
        QTimer::singleShot(20000, &box, [&] { box.done(kGaveUp); });

        const int result = box.exec();

        QVERIFY(upWhenRaised);
        QVERIFY2(result != kGaveUp, "the box stayed up after the signal");
        QVERIFY(app.QuitRequested());
    }

    void signalWhileTheWindowIsUpClosesIt_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    // Closed as the user would close it, so the program's own close path saves the settings.
    void signalWhileTheWindowIsUpClosesIt() {
        QFETCH(int, signalNumber);
        QtAppControl app;
        ShutdownOnSignal shutdown(app);
        QWidget window;
        window.show();
        shutdown.Watch(&window);

        std::raise(signalNumber);

        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 20000);
        QVERIFY(!app.QuitRequested());
    }

    void signalOnceTheWindowIsNoLongerWatchedQuits_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("unwatched before it is destroyed") << false;
        QTest::newRow("destroyed") << true;
    }

    // Once the window has closed and is being destroyed (its destroy hook may show a box), or
    // is gone, a signal quits instead of reaching for it.
    void signalOnceTheWindowIsNoLongerWatchedQuits() {
        QFETCH(bool, destroyed);
        QtAppControl app;
        ShutdownOnSignal shutdown(app);
        auto window = std::make_unique<QWidget>();
        window->show();
        shutdown.Watch(window.get());
        if (destroyed)
            window.reset();
        else
            shutdown.Watch(nullptr);

        std::raise(SIGTERM);

        QTRY_VERIFY_WITH_TIMEOUT(app.QuitRequested(), 20000);
        if (window) QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(ShutdownOnSignalTest)
#include "ShutdownOnSignalTest.moc"
