// The hack's window on a platform without X: asking for a host window must say that there is no
// connection, never that the id is missing.
#include "platform/qt/window/hack_window.h"

#include <gtest/gtest.h>

#include "platform/qt_app.h"

namespace hoshi::test {
namespace {

TEST(HackWindow, WithoutAnXConnectionNoIdIsCalledMissing) {
    qtApp();  // offscreen: Qt has no X connection
    for (std::uint32_t id : {0x1u, 0x2a00007u, 0xffffffffu}) {
        SCOPED_TRACE(id);
        const HackWindow::Host host = HackWindow::watchHost(id);
        EXPECT_TRUE(host.noConnection);
        EXPECT_FALSE(host.pixels.has_value());
    }
}

}  // namespace
}  // namespace hoshi::test
