// Qt ends the program on its own when the connection to the display breaks (the compositor or
// the X server went away, or sent a protocol error); the message it prints first is the last
// moment in which the program can still store what Unload stores.
#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace hoshi {

class LostConnectionWatch {
public:
    // From now on `onLost` runs once, on the thread of the event loop, when Qt says that it lost
    // its display connection. Qt may say so on a thread of its own and end the process right
    // after: that thread is held until `onLost` has run there, for up to kWaitMs. Every message
    // still reaches the handler that was installed before. Only one watch may exist at a time.
    explicit LostConnectionWatch(std::function<void()> onLost);
    ~LostConnectionWatch();
    LostConnectionWatch(const LostConnectionWatch&) = delete;
    LostConnectionWatch& operator=(const LostConnectionWatch&) = delete;

    static constexpr int kWaitMs = 1000;

    // Whether a message of Qt's is the one it prints just before it ends the process.
    static bool saysConnectionLost(const QString& message);

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void lost();     // on any thread
    void runOnce();  // on the event loop's thread

    std::function<void()> onLost_;
    QtMessageHandler previous_ = nullptr;
    std::atomic<bool> asked_ = false;
    std::mutex mutex_;
    std::condition_variable ranSignal_;
    bool ran_ = false;
};

}  // namespace hoshi
