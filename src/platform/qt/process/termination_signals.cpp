// A signal handler may do almost nothing safely: it writes the signal's number into a pipe, and
// the event loop, which watches the other end, does the rest.
#include "platform/qt/process/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace hoshi {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, for the handler, which can reach nothing else.
volatile sig_atomic_t writeEnd = -1;

}  // namespace

void TerminationSignals::handler(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
    errno = saved;
}

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int ends[2];
    if (writeEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    writeEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    installed_ = true;
}

TerminationSignals::~TerminationSignals() {
    if (installed_)
        for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    notifier_.reset();
    if (readEnd_ >= 0) {
        const int w = writeEnd;
        writeEnd = -1;
        ::close(w);
        ::close(readEnd_);
    }
}

void TerminationSignals::restoreDefaults() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
    installed_ = false;
}

void TerminationSignals::drain() {
    unsigned char bytes[16];
    ssize_t n = 0;
    int first = 0;
    while ((n = ::read(readEnd_, bytes, sizeof bytes)) > 0)
        if (first == 0) first = bytes[0];
    if (first == 0 || received_ != 0) return;
    received_ = first;
    restoreDefaults();
    if (onSignal_) onSignal_();
}

void endBySignal(int signal) {
    std::fflush(nullptr);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Only a signal whose default is to go on (none of those watched here) comes back.
    ::_exit(128 + signal);
}

}  // namespace hoshi
