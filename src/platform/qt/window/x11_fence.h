// Tells when the X server has read what the window last sent it from shared memory, without a
// round trip on the way: a request goes out after the image, and its reply, which comes once the
// server has dealt with everything before it, is looked for only when the image is next written.
//
// What this leans on in Qt's xcb backing store: its image lives in memory shared with the X
// server and stays the same image from one flush to the next; flush() sends the rectangles for
// the server to read later; and Qt's own beginPaint() is what would wait for that read. Drawing
// straight into the image without beginPaint(), this fence does that waiting instead. Where that
// does not hold (no X connection, or a backing store that hands out another image after a flush)
// the presenter goes back to beginPaint() and an image of the surface's own.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace hoshi {

class X11Fence {
public:
    // Works on the X connection of Qt's platform plugin; does nothing on any other platform.
    X11Fence();
    ~X11Fence();
    X11Fence(const X11Fence&) = delete;
    X11Fence& operator=(const X11Fence&) = delete;

    bool active() const { return connection_ != nullptr; }
    // After the image was sent: the point that the server must pass before it is written again.
    void mark();
    // Before the image is written: returns at once when the server has passed the last mark,
    // as it nearly always has by the next tick; else waits for it.
    void wait();
    // How often wait() had to wait, for the measurements.
    std::uint64_t waits() const { return waits_; }

private:
    xcb_connection_t* connection_ = nullptr;
    bool pending_ = false;
    unsigned int sequence_ = 0;
    std::uint64_t waits_ = 0;
};

}  // namespace hoshi
