// The copy of small changes into the X server's requests, on Qt's connection.
#include "platform/qt/window/x11_copy.h"

#include <QGuiApplication>
#include <algorithm>

#include "platform/qt/window/x11_requests.h"

namespace hoshi {

namespace {

// Each row is one piece of the write, and libxcb writes at most 1024 pieces at a time; a second
// write waits, as every write does, until the socket holds no more than a quarter of its buffer.
constexpr std::size_t kMostRowsPerRequest = 1000;
// The socket's buffer asked for. Linux allows 416 kB by default, which holds a roll step of the
// digital clock's seconds at 3840 x 2160 (about 230 kB); one at 7680 x 4320 (about 0.9 MB) needs
// a system that allows more.
constexpr std::size_t kSendBuffer = std::size_t{4} << 20;

}  // namespace

X11Copy::X11Copy(std::uint32_t window) : window_(window) {
    xcb_connection_t* c = x11::qtConnection();
    if (c == nullptr || window == 0) return;
    const auto depth = x11::depthOfWordPixels(c, window);
    requestBytes_ = x11::maxImageBytes(c);
    // A quarter of the socket's buffer is left for the kernel's bookkeeping and for what else
    // the program sends meanwhile.
    limit_ = x11::widenSendBuffer(c, kSendBuffer) / 4 * 3;
    if (!depth || requestBytes_ == 0 || limit_ == 0) return;
    depth_ = *depth;
    context_ = x11::createCopyContext(c, window);
    protocols_ = x11::atomNamed(c, "WM_PROTOCOLS");
    syncRequest_ = x11::atomNamed(c, "_NET_WM_SYNC_REQUEST");
    connection_ = c;
    qGuiApp->installNativeEventFilter(this);
}

X11Copy::~X11Copy() {
    if (!connection_) return;
    qGuiApp->removeNativeEventFilter(this);
    x11::freeContext(connection_, context_);
}

bool X11Copy::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (x11::isSyncRequest(event, window_, protocols_, syncRequest_)) {
        syncAsked_ = true;
        configuredSince_ = false;
    } else if (syncAsked_ && x11::isConfigureOf(event, window_)) {
        configuredSince_ = true;
    }
    return false;
}

bool X11Copy::send(const QImage& image, const QRegion& devicePixels) {
    if (!connection_ || image.depth() != 32) return false;
    if (syncAsked_) {
        // Qt answers the request with the flush that this leaves to it.
        if (configuredSince_) syncAsked_ = false;
        return false;
    }
    const QRegion area = devicePixels & image.rect();
    if (area.isEmpty()) return true;
    // The rectangles of one change lie close together (the old text sliding out above the new
    // one): their bounding rectangle goes in one request, as the pixels around them in it are
    // those the window shows already. Rectangles far apart go one by one.
    const QRect bounds = area.boundingRect();
    std::size_t areaPixels = 0;
    for (const QRect& r : area) areaPixels += static_cast<std::size_t>(r.width()) * r.height();
    const std::size_t boundsPixels = static_cast<std::size_t>(bounds.width()) * bounds.height();
    const bool together = boundsPixels <= 2 * areaPixels;
    const std::size_t bytes = 4 * (together ? boundsPixels : areaPixels);
    // libxcb waits, before each request that it writes, until the socket holds at most a quarter
    // of its buffer; a single request waits for nothing as long as the socket takes it in whole.
    const std::size_t rowsPerRequest = std::min<std::size_t>(
        kMostRowsPerRequest, requestBytes_ / (static_cast<std::size_t>(bounds.width()) * 4));
    const bool oneRequest = together && static_cast<std::size_t>(bounds.height()) <= rowsPerRequest;
    if (rowsPerRequest == 0 || bytes > (oneRequest ? limit_ : limit_ / 3)) return false;
    const auto put = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); y += static_cast<int>(rowsPerRequest)) {
            const int rows = std::min(static_cast<int>(rowsPerRequest), r.bottom() + 1 - y);
            x11::putImage(connection_, window_, context_, depth_,
                          image.constScanLine(y) + static_cast<std::size_t>(r.x()) * 4,
                          static_cast<int>(image.bytesPerLine()), r.x(), y, r.width(), rows);
        }
    };
    if (together) {
        put(bounds);
    } else {
        for (const QRect& r : area) put(r);
    }
    x11::flush(connection_);
    return true;
}

}  // namespace hoshi
