// The end of a session, `kill` and Ctrl-C: the signals that ask the clock to end are turned into
// a call from the event loop, so that the window closes the normal way and Unload runs.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace hoshi {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // From now on SIGTERM, SIGINT and SIGHUP run `onSignal` from the event loop, once; after the
    // first of them the three signals take their default action again, so that a second one
    // ends a program that does not end by itself. Only one watcher may exist at a time.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool watching() const { return notifier_ != nullptr; }
    int received() const { return received_; }  // the first signal that came, or 0

private:
    static void handler(int signal);
    void restoreDefaults();
    void drain();

    std::function<void()> onSignal_;
    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    int received_ = 0;
    struct sigaction previous_[3] = {};
    bool installed_ = false;
};

// Ends the process by `signal` with its default action, as if no handler had caught it, so that
// the parent sees the signal and not an exit status.
[[noreturn]] void endBySignal(int signal);

}  // namespace hoshi
