// Sends small changes of the shared image to the X server inside the requests themselves, so
// that the server never reads them from the shared memory later.
//
// A part of the image sent through shared memory is read by the server when it comes to the
// request; until then the image must not be written, and only a reply can tell that the server
// got there (the fence). That reply wakes Qt's X event thread once for every flush. Pixels sent
// in the request are the server's as soon as they are written to the connection: the image may
// be written again at once, and nothing comes back. A copy costs what it moves, so it is used
// only for changes that the connection takes in without waiting for the server to read them;
// larger ones still go through shared memory.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QRegion>
#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace hoshi {

class X11Copy : public QAbstractNativeEventFilter {
public:
    // Copies into `window` on the X connection of Qt's platform plugin; does nothing on any
    // other platform, or where the server wants the pixels in another form than the image's.
    explicit X11Copy(std::uint32_t window);
    ~X11Copy() override;
    X11Copy(const X11Copy&) = delete;
    X11Copy& operator=(const X11Copy&) = delete;

    bool active() const { return connection_ != nullptr; }
    // Sends the part `devicePixels` of `image`, a 32-bit image whose pixels the window shows at
    // the same places, when it comes to no more than limit() bytes; returns false, having sent
    // nothing, when it is larger, when the copy is not active, or when the window manager waits
    // to hear of the next frame: Qt's flush tells it, through the window's sync counter.
    bool send(const QImage& image, const QRegion& devicePixels);
    std::size_t limit() const { return limit_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t context_ = 0;
    std::uint8_t depth_ = 0;
    std::size_t limit_ = 0;         // the most bytes of pixels sent by copy at one time
    std::size_t requestBytes_ = 0;  // the most bytes of pixels in one request
    std::uint32_t protocols_ = 0;   // the atoms of the window manager's sync request
    std::uint32_t syncRequest_ = 0;
    // The window manager waits to hear of the next frame; Qt tells it with the first flush after
    // the configure that follows the request.
    bool syncAsked_ = false;
    bool configuredSince_ = false;
};

}  // namespace hoshi
