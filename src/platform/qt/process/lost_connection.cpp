// The message handler that notices Qt's last words on a broken display connection. Qt calls
// exit or _exit right after them, so whatever is to be kept has to be stored before the handler
// returns.
#include "platform/qt/process/lost_connection.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>

namespace hoshi {

namespace {

std::atomic<LostConnectionWatch*> current = nullptr;

}  // namespace

LostConnectionWatch::LostConnectionWatch(std::function<void()> onLost)
    : onLost_(std::move(onLost)) {
    LostConnectionWatch* none = nullptr;
    if (!current.compare_exchange_strong(none, this)) return;
    previous_ = qInstallMessageHandler(&LostConnectionWatch::handler);
}

LostConnectionWatch::~LostConnectionWatch() {
    if (current.load() != this) return;
    qInstallMessageHandler(previous_);
    current = nullptr;
}

bool LostConnectionWatch::saysConnectionLost(const QString& message) {
    // The words of Qt's Wayland and xcb platform plugins.
    return message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")) ||
           message.startsWith(QLatin1String("The X11 connection broke"));
}

void LostConnectionWatch::handler(QtMsgType type, const QMessageLogContext& context,
                                  const QString& text) {
    LostConnectionWatch* watch = current.load();
    if (watch == nullptr) return;
    if (watch->previous_ != nullptr) watch->previous_(type, context, text);
    if (saysConnectionLost(text)) watch->lost();
}

void LostConnectionWatch::runOnce() {
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (ran_) return;
    }
    if (onLost_) onLost_();
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        ran_ = true;
    }
    ranSignal_.notify_all();
}

void LostConnectionWatch::lost() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (QThread::currentThread() == app->thread()) {
        asked_ = true;
        runOnce();
        return;
    }
    // The window and the settings belong to the event loop's thread: it is asked to store them,
    // and this thread, which Qt ends the process from next, waits for that.
    if (!asked_.exchange(true))
        QMetaObject::invokeMethod(
            app, [this] { runOnce(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    ranSignal_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return ran_; });
}

}  // namespace hoshi
