// The launch time in a startup notification id, which the window manager weighs against the
// user's later actions.
#include "platform/qt/window/activation.h"

#include <gtest/gtest.h>

namespace hoshi {
namespace {

TEST(Activation, TheLaunchTimeOfAStartupId) {
    const struct Row {
        const char* id;
        std::optional<std::uint32_t> time;
    } rows[] = {
        {"openbox-1234-host-xterm-0_TIME5678", 5678u},
        {"_TIME0", 0u},
        {"gnome-launch/app_TIME12-a_TIME4294967295", 4294967295u},  // the last one counts
        {"a_TIME4294967296", std::nullopt},                         // beyond the server's clock
        {"a_TIME", std::nullopt},
        {"a_TIME12x", std::nullopt},
        {"a_TIME-12", std::nullopt},
        {"a_TIME+12", std::nullopt},
        {"a_time12", std::nullopt},
        {"no-time-at-all", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(startupTime(row.id), row.time) << row.id;
}

}  // namespace
}  // namespace hoshi
