// The fence after a shared-memory image: a GetInputFocus request whose reply is fetched late.
#include "platform/qt/window/x11_fence.h"

#include "platform/qt/window/x11_requests.h"

namespace hoshi {

X11Fence::X11Fence() : connection_(x11::qtConnection()) {}

X11Fence::~X11Fence() {
    if (pending_) x11::dropSync(connection_, sequence_);
}

void X11Fence::mark() {
    if (!connection_) return;
    // A mark that was never waited for is passed by the new one.
    if (pending_) x11::dropSync(connection_, sequence_);
    sequence_ = x11::sendSync(connection_);
    pending_ = true;
}

void X11Fence::wait() {
    if (!pending_) return;
    pending_ = false;
    if (x11::awaitSync(connection_, sequence_)) ++waits_;
}

}  // namespace hoshi
