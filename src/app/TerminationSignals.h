#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tessaro {

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) into a Qt signal on the
// main thread, so the program can close its window the normal way and save its settings instead
// of dying where it stands. The handler only writes a byte to a socket pair; everything else runs
// in the event loop. It also puts the default action back, so a second signal ends a program
// that does not manage to close.
class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    // Installs the handlers; only one instance may exist at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  signals:
    // Emitted once per signal received, from the event loop.
    void requested(int signalNumber);

  private:
    void Drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tessaro
