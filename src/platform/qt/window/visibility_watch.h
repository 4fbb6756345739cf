// Whether anyone can see a window: it tells the clock's core when its window goes out of sight
// and when it comes back, from what Qt and the X server say.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWindow;

namespace hoshi {

// The window counts as unseen while any of these holds:
// - Qt has it as not exposed: minimised, unmapped (another workspace), or under Wayland no longer
//   shown by the compositor;
// - on X11 it is wholly covered by other windows (VisibilityNotify, which the X server sends
//   only where no compositor redirects the windows);
// - the X server's screen saver is active, or DPMS has switched the monitor off (where the
//   server offers those extensions);
// - a host window that the window lives in (a screen locker's) is unmapped.
class VisibilityWatch : public QObject, public QAbstractNativeEventFilter {
public:
    // Watches `window`, which must outlive the watch, and calls `changed` with the new answer on
    // every change; `hostId` is the X window that holds it, or 0. The answer starts as seen, and
    // nothing is reported before the window was first exposed or minimised.
    VisibilityWatch(QWindow* window, std::function<void(bool seen)> changed,
                    std::uint32_t hostId = 0);
    ~VisibilityWatch() override;
    VisibilityWatch(const VisibilityWatch&) = delete;
    VisibilityWatch& operator=(const VisibilityWatch&) = delete;

    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    // Asks the X server for what its window, screen saver and DPMS can tell, once the window
    // has a native window that is shown.
    void startX11();
    void update();

    QWindow* window_;
    std::function<void(bool)> changed_;
    std::uint32_t hostId_;
    std::uint32_t ownId_ = 0;
    bool started_ = false;       // the window was exposed once
    bool x11Started_ = false;    // the X server was asked for its events
    bool exposed_ = true;        // Qt's word
    bool covered_ = false;       // wholly covered, as the X server says
    bool saverActive_ = false;   // the screen saver blanks the screen, or DPMS switched it off
    bool hostUnmapped_ = false;  // the host window is not mapped
    bool seen_ = true;
    std::uint8_t saverEvent_ = 0;  // the response type of the screen saver's notify, 0 if none
    // HOSHI_LOG_VISIBILITY: each change on stderr with the wall-clock moment it was acted on.
    bool log_ = false;
};

}  // namespace hoshi
